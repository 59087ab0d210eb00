# Unity (jumbo) builds: each target's sources are compiled a batch at a time, so the
# heavy headers every file includes (nlohmann-json through engine/core, GLM, GoogleTest)
# are parsed, and their templates compiled, once per batch instead of once per file.
# Batches are small so that touching one file recompiles only its few neighbours. A new
# file under a globbed folder joins a batch by itself. File-local names (anonymous
# namespaces, statics) must then be unique within their target: a clash shows as a
# "redefinition" error in Unity/unity_N_cxx.cxx; rename the helper, or give the file
# SKIP_UNITY_BUILD_INCLUSION with a comment. -DBOULEVARD_UNITY=OFF builds file by file.
option(BOULEVARD_UNITY "Compile each target's sources in batches (unity build)" ON)
set(BOULEVARD_UNITY_BATCH 8 CACHE STRING "Sources compiled together in one unity batch")

function(boulevard_unity target)
  if(BOULEVARD_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
      UNITY_BUILD_BATCH_SIZE ${BOULEVARD_UNITY_BATCH})
    # GCC flags a class whose member or base has a type from an anonymous namespace
    # unless it is in the main file: in a batch every file is included, so a test
    # fixture with a file-local parameter type would be reported as if in a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# Precompiled headers (GCC): the standard and third-party headers nearly every file
# includes, compiled once per build and shared by every target; the tests' set adds
# GoogleTest. GLM comes in through engine/core/Math.h, which sets GLM's options before
# including it. Only headers that seldom change belong here: a change to one rebuilds all.
option(BOULEVARD_PCH "Share precompiled standard and third-party headers" ON)
set(BOULEVARD_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <deque> <filesystem> <fstream> <functional>
  <limits> <map> <memory> <optional> <set> <sstream> <string> <string_view>
  <unordered_map> <unordered_set> <utility> <vector>
  <nlohmann/json.hpp> ${PROJECT_SOURCE_DIR}/engine/core/Math.h)

# boulevard_pch_set(NAME <target> HEADERS ... DEPS ...): a library that only compiles the
# precompiled headers for the targets that reuse them.
function(boulevard_pch_set)
  cmake_parse_arguments(A "" "NAME" "HEADERS;DEPS" ${ARGN})
  set(anchor ${CMAKE_BINARY_DIR}/${A_NAME}.cpp)
  file(CONFIGURE OUTPUT ${anchor} CONTENT "// Compiles the precompiled headers only.\n")
  add_library(${A_NAME} STATIC ${anchor})
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
  target_precompile_headers(${A_NAME} PRIVATE ${A_HEADERS})
endfunction()

set(BOULEVARD_PCH_ON OFF)
if(BOULEVARD_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(BOULEVARD_PCH_ON ON)
  boulevard_pch_set(NAME boulevard_pch HEADERS ${BOULEVARD_PCH_HEADERS}
    DEPS glm::glm nlohmann_json::nlohmann_json)
  if(BOULEVARD_TESTS)
    boulevard_pch_set(NAME boulevard_test_pch
      HEADERS ${BOULEVARD_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
      DEPS glm::glm nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
  endif()
endif()

function(boulevard_use_pch target set)
  if(BOULEVARD_PCH_ON)
    target_precompile_headers(${target} REUSE_FROM ${set})
  endif()
endfunction()

# boulevard_library(NAME <target> SOURCES ... DEPS ...)
# One engine facility or game folder as a static library; includes use full
# paths from the repository root.
function(boulevard_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
  boulevard_unity(${A_NAME})
  boulevard_use_pch(${A_NAME} boulevard_pch)
endfunction()

# boulevard_test(NAME <exe> LABEL <area> [NO_LEAK_CHECK] SOURCES ... DEPS ...)
# A GoogleTest executable registered with ctest under its area label.
# NO_LEAK_CHECK: the sanitizer build checks memory but not leaks at exit (GL tests: the
# leak checker's stop-the-world can crash on the software renderer's threads).
function(boulevard_test)
  cmake_parse_arguments(A "NO_LEAK_CHECK" "NAME;LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  boulevard_unity(${A_NAME})
  boulevard_use_pch(${A_NAME} boulevard_test_pch)
  include(GoogleTest)
  set(env "")
  if(A_NO_LEAK_CHECK)
    set(env ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
  gtest_discover_tests(${A_NAME} PROPERTIES LABELS ${A_LABEL} ${env}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# boulevard_bench(NAME <exe> SOURCES ... DEPS ...)
function(boulevard_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  boulevard_use_pch(${A_NAME} boulevard_pch)
endfunction()
