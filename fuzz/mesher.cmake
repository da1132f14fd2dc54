# The mesher's LIN reader (with the evaluation of the surfaces it accepts).
drevanto_add_fuzzer(mesher_lin_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/mesher/tests/FuzzLinReader.cpp
  LIBS mesherlib)
