# Finite-element files of the model-file library: solver deck, result file,
# NASTRAN, LS-DYNA, springback deck and result, mesh-repair settings.
target_sources(modelfiles PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QZVFeText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZviControlLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalysisControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviReader.cpp
)
target_link_libraries(modelfiles PUBLIC core)

drevanto_add_test(modelfiles_fe_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/ZviDeckTest.cpp
  LIBS modelfiles)
