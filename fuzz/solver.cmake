# The solver's deck reader.
drevanto_add_fuzzer(kolvex_deck_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/solver/fuzz/DeckFuzzer.cpp
  LIBS solverlib)
