# The surface model's readers: the IGES unit detection.
drevanto_add_fuzzer(iges_units_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/iges_units_fuzzer.cpp
  LIBS surfaces)
