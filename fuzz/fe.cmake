# Finite-element file readers of the model-file layer: solver deck, result
# file, NASTRAN bulk data, mesh-repair settings and springback result.
foreach(_fe_fuzzer fe_zvi_fuzzer fe_zvo_fuzzer fe_nastran_fuzzer fe_settings_fuzzer)
  drevanto_add_fuzzer(${_fe_fuzzer}
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/${_fe_fuzzer}.cpp
    LIBS modelfiles)
endforeach()
