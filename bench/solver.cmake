# The forming solver: whole runs on generated parts and the frontal solve
# against Eigen's sparse LDLT (a plain program that prints its figures).
find_package(Eigen3 QUIET NO_MODULE)
if(TARGET Eigen3::Eigen AND TARGET solverlib)
  add_executable(solver_bench solver_bench.cpp ${CMAKE_SOURCE_DIR}/solver/tests/MeshDeck.cpp
    ${CMAKE_SOURCE_DIR}/solver/tests/CupMesh.cpp)
  target_include_directories(solver_bench PRIVATE ${CMAKE_SOURCE_DIR}/solver/tests)
  target_link_libraries(solver_bench PRIVATE solverlib Eigen3::Eigen)
  drevanto_warnings(solver_bench)
  set_target_properties(solver_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
