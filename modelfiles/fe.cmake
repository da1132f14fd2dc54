# Finite-element files of the model-file library: solver deck, result file,
# NASTRAN, LS-DYNA, springback deck and result, mesh-repair settings.
target_sources(modelfiles PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/QZVFeText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZviControlLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AnalysisControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZvoData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZvoReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVNastranMeshReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVNastranWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVLsDynaWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshRepairSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVMeshRepairSettingsIO.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVFileErrorReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVZviBasicBC.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVSpringbackResultReader.cpp
)
target_link_libraries(modelfiles PUBLIC core)

drevanto_add_test(modelfiles_fe_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/ZviDeckTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/ZvoResultTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/NastranTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/ZviModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/MeshRepairSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/ExportTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/fe/ZviSolverTest.cpp
  LIBS modelfiles)
if(TARGET modelfiles_fe_tests)
  target_compile_definitions(modelfiles_fe_tests PRIVATE FE_TEST_DATA="${CMAKE_CURRENT_LIST_DIR}/tests/fe/data")
endif()

