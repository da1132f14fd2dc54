# The mesher's IGES translator.
drevanto_add_fuzzer(iges_reader_fuzzer
  SOURCES ${CMAKE_SOURCE_DIR}/mesher/translators/fuzz/IgesReaderFuzz.cpp
  LIBS translators)
