# The forming solver: whole runs on generated parts, their stages and the
# frontal solve against Eigen's sparse LDLT and CHOLMOD (a plain program that
# prints its figures).
find_package(Eigen3 QUIET NO_MODULE)
if(TARGET Eigen3::Eigen AND TARGET solverlib)
  add_executable(solver_bench solver_bench.cpp ${CMAKE_SOURCE_DIR}/solver/tests/MeshDeck.cpp
    ${CMAKE_SOURCE_DIR}/solver/tests/CupMesh.cpp)
  target_include_directories(solver_bench PRIVATE ${CMAKE_SOURCE_DIR}/solver/tests)
  target_link_libraries(solver_bench PRIVATE solverlib Eigen3::Eigen)
  drevanto_warnings(solver_bench)
  set_target_properties(solver_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  # CHOLMOD (Debian's SuiteSparse) as a second peer when it is installed.
  find_path(CHOLMOD_INCLUDE_DIR cholmod.h PATH_SUFFIXES suitesparse)
  find_library(CHOLMOD_LIBRARY cholmod)
  if(CHOLMOD_INCLUDE_DIR AND CHOLMOD_LIBRARY)
    target_include_directories(solver_bench SYSTEM PRIVATE ${CHOLMOD_INCLUDE_DIR})
    target_link_libraries(solver_bench PRIVATE ${CHOLMOD_LIBRARY})
    target_compile_definitions(solver_bench PRIVATE SOLVER_BENCH_CHOLMOD)
  else()
    message(STATUS "solver_bench: CHOLMOD not found, Eigen is the only peer")
  endif()
endif()
