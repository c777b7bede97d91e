# bh_library(<name> SOURCES ... DEPS ...): one library per source folder, named after it
# (platform/core -> platform_core). Include paths are rooted at the repository top.
function(bh_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS} bh_warnings)
endfunction()

# bh_test(<name> SOURCES ... DEPS ... LABELS ...): one GoogleTest executable registered with CTest.
function(bh_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} test_support GTest::gmock GTest::gtest_main bh_warnings)
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  gtest_discover_tests(${name} PROPERTIES LABELS "${ARG_LABELS}" DISCOVERY_TIMEOUT 60)
  if("stress" IN_LIST ARG_LABELS)
    add_dependencies(stress_tests ${name})
  endif()
endfunction()

# bh_bench(<name> SOURCES ... DEPS ...): one Google Benchmark program.
function(bh_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} bench_support benchmark::benchmark bh_warnings)
endfunction()
