# The mesher's IGES translator.
drevanto_add_fuzzer(iges_reader_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/mesher/translators/fuzz/IgesReaderFuzz.cpp
  LIBS translators)

# The mesher's VDA-FS translator.
drevanto_add_fuzzer(vda_reader_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/mesher/translators/fuzz/VdaReaderFuzz.cpp
  LIBS translators)
