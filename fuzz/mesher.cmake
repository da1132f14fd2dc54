# The mesher's LIN reader (with the evaluation of the surfaces it accepts).
drevanto_add_fuzzer(mesher_lin_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/mesher/tests/FuzzLinReader.cpp
  LIBS mesherlib)

# The same reader with small models meshed through the alternative driver (pellum -a).
drevanto_add_fuzzer(mesher_lin_alt_fuzz
  SOURCES ${CMAKE_SOURCE_DIR}/mesher/tests/FuzzLinReader.cpp
  LIBS mesherlib)
if(TARGET mesher_lin_alt_fuzz)
  target_compile_definitions(mesher_lin_alt_fuzz PRIVATE FUZZ_MESH_ALT)
endif()
