# Geometry file readers of the model-file layer.
drevanto_add_fuzzer(lin_reader_fuzzer
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lin_reader_fuzzer.cpp
  LIBS modelfiles)
