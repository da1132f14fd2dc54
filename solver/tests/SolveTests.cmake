# Tests of the element loop, the frontal solver and the result files.
find_package(Eigen3 QUIET NO_MODULE)
if(TARGET Eigen3::Eigen)
  drevanto_add_test(solver_front_tests
    SOURCES FrontalTest.cpp
    LIBS solverlib Eigen3::Eigen)
endif()
drevanto_add_test(solver_result_tests
  SOURCES ResultTest.cpp PlateDeck.cpp MeshDeck.cpp
  LIBS solverlib modelfiles)
