# Geometry files of the model-file layer: LIN geometry, the binder geometry model,
# DXF and IGES exports of the blank, STEP to IGES through Open CASCADE.
target_sources(modelfiles PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GeomAtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinderModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVLINBinder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutlineChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IgesFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IgesWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVIgesBlankWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepToIges.cpp)
target_link_libraries(modelfiles PUBLIC surfaces core)

# Open CASCADE only behind the STEP conversion; its headers stay out of our headers.
find_package(OpenCASCADE REQUIRED)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/StepToIges.cpp PROPERTIES
  INCLUDE_DIRECTORIES "${OpenCASCADE_INCLUDE_DIR}"
  COMPILE_OPTIONS "-Wno-deprecated-declarations")
target_link_libraries(modelfiles PRIVATE TKSTEP TKIGES TKXSBase TKBRep TKG3d TKMath TKernel)

drevanto_add_test(modelfiles_geometry_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/GeomTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/LinGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/BinderLinTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/DxfWriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/IgesWriterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/StepToIgesTest.cpp
  LIBS modelfiles TKSTEP TKIGES TKXSBase TKFillet TKBO TKPrim TKTopAlgo TKGeomAlgo TKGeomBase TKBRep TKG3d TKG2d
    TKMath TKernel)
if(TARGET modelfiles_geometry_test)
  target_include_directories(modelfiles_geometry_test PRIVATE ${OpenCASCADE_INCLUDE_DIR})
  target_compile_options(modelfiles_geometry_test PRIVATE -Wno-deprecated-declarations)
endif()

# The mesher's LIN reader on files of these writers: one format for both sides.
if(EXISTS ${CMAKE_SOURCE_DIR}/mesher/run/ReadLin.h)
  drevanto_add_test(modelfiles_geometry_mesher_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/GeomTestUtil.cpp
      ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/MesherLinCompatTest.cpp
    LIBS modelfiles mesherlib)
endif()
