# Whole runs with the binder stages: curved binder, reference result,
# auto-boundary conditions and user-defined blank, on decks of the deck writer.
drevanto_add_test(solver_binder_tests
  SOURCES BinderTest.cpp BinderDecks.cpp PlateDeck.cpp MeshDeck.cpp
  LIBS solverlib modelfiles)
if(TARGET solver_binder_tests)
  target_include_directories(solver_binder_tests PRIVATE ${CMAKE_SOURCE_DIR}/modelfiles/tests/fe)
  add_dependencies(solver_binder_tests kolvex)
endif()
