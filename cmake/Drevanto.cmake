# Helpers shared by every folder's CMakeLists.txt.

# Every program and shared library is linked by lld where it is installed: the
# links of the many test programs are a good part of a clean build.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld DREVANTO_HAVE_LLD)
if(DREVANTO_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Warnings for our own code.
function(drevanto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# Targets that keep the single-precision arithmetic of the console programs:
# no fast-math and no fused multiply-add contraction.
function(drevanto_strict_float target)
  target_compile_options(${target} PRIVATE -fno-fast-math -ffp-contract=off)
endfunction()

# drevanto_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [WORKING_DIRECTORY dir])
# One GoogleTest executable, linked with the test support library; its tests
# are discovered when CTest runs.
# Label slow tests "slow" and display-needing tests "gui".
function(drevanto_add_test name)
  if(NOT DREVANTO_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  drevanto_warnings(${name})
  # The tests' own code is most of the build and does little work when it runs:
  # it is compiled with light optimisation. The code under test keeps the build
  # type's flags in its libraries and programs.
  target_compile_options(${name} PRIVATE -O1)
  # Most of that time goes to reading GoogleTest's and our headers again for each
  # file: a test program's files are compiled together, up to eight at a time
  # (DREVANTO_TEST_UNITY). GCC's warning on types of an unnamed namespace used in
  # an included file only concerns headers, and the combined files are no headers.
  if(DREVANTO_TEST_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    DREVANTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    DREVANTO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    DREVANTO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(T_LABELS)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
      PROPERTIES LABELS "${T_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  endif()
endfunction()

# drevanto_peer_missing(<what>): a peer library that tests compare against was
# not found. Locally its tests are left out; under CI (DREVANTO_CI set), whose
# install script provides every peer, the configuration stops.
function(drevanto_peer_missing what)
  if(DEFINED ENV{DREVANTO_CI} AND NOT "$ENV{DREVANTO_CI}" STREQUAL "" AND NOT "$ENV{DREVANTO_CI}" STREQUAL "0")
    message(FATAL_ERROR "${what} is missing (CI installs every peer)")
  endif()
  message(STATUS "${what} is missing: its peer tests are left out")
endfunction()

# drevanto_add_fuzzer(<name> SOURCES ... [LIBS ...]): a libFuzzer target,
# built only with -DDREVANTO_FUZZ=ON under clang.
function(drevanto_add_fuzzer name)
  if(NOT DREVANTO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY DREVANTO_FUZZERS ${name})
endfunction()
