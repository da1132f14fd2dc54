# The solver's deck reader.
drevanto_add_fuzzer(kolvex_deck_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/solver/fuzz/DeckFuzzer.cpp
  LIBS solverlib)

# Whole runs on small decks, through two steps of the frontal solver and the results.
drevanto_add_fuzzer(kolvex_steps_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/solver/fuzz/StepsFuzzer.cpp
  LIBS solverlib)
