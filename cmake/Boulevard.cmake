# boulevard_library(NAME <target> SOURCES ... DEPS ...)
# One engine facility or game folder as a static library; includes use full
# paths from the repository root.
function(boulevard_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(${A_NAME} STATIC ${A_SOURCES})
  target_include_directories(${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${A_NAME} PUBLIC ${A_DEPS})
endfunction()

# boulevard_test(NAME <exe> LABEL <area> SOURCES ... DEPS ...)
# A GoogleTest executable registered with ctest under its area label.
function(boulevard_test)
  cmake_parse_arguments(A "" "NAME;LABEL" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
  include(GoogleTest)
  gtest_discover_tests(${A_NAME} PROPERTIES LABELS ${A_LABEL}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60)
endfunction()

# boulevard_bench(NAME <exe> SOURCES ... DEPS ...)
function(boulevard_bench)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} benchmark::benchmark)
  target_include_directories(${A_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
