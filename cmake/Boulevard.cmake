# boulevard_library(NAME <target> SOURCES ... DEPS ...)
# One engine facility or game folder as a static library; includes use full
# paths from the repository root.
function(boulevard_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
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
endfunction()
