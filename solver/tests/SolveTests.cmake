# Tests of the element loop, the frontal solver and the result files.
find_package(Eigen3 QUIET NO_MODULE)
if(TARGET Eigen3::Eigen)
  drevanto_add_test(solver_front_tests
    SOURCES FrontalTest.cpp
    LIBS solverlib Eigen3::Eigen)
elseif(DREVANTO_TESTS)
  drevanto_peer_missing("Eigen")
endif()
drevanto_add_test(solver_result_tests
  SOURCES ResultTest.cpp BeadBendTest.cpp ThinningTest.cpp EndStateTest.cpp PlateDeck.cpp MeshDeck.cpp CupMesh.cpp
  LIBS solverlib modelfiles)

# Test tool that makes the example deck of a square cup (examples/square_cup.zvi).
if(DREVANTO_TESTS)
  add_executable(make_square_cup_deck SquareCupDeck.cpp CupMesh.cpp)
  target_include_directories(make_square_cup_deck PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(make_square_cup_deck PRIVATE modelfiles)
  drevanto_warnings(make_square_cup_deck)
  set_target_properties(make_square_cup_deck PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
