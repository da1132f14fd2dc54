# Geometry files of the model-file layer: LIN geometry, the binder geometry model,
# DXF and IGES exports of the blank, STEP to IGES through Open CASCADE.
target_sources(modelfiles PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/GeomAtomicFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinFormat.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LinGeometry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BinderModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QZVLINBinder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OutlineChain.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DxfWriter.cpp)
target_link_libraries(modelfiles PUBLIC surfaces core)

find_package(OpenCASCADE REQUIRED)

drevanto_add_test(modelfiles_geometry_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/GeomTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/LinGeometryTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/BinderLinTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/geometry/DxfWriterTest.cpp
  LIBS modelfiles TKernel TKMath TKG3d)
if(TARGET modelfiles_geometry_test)
  target_include_directories(modelfiles_geometry_test PRIVATE ${OpenCASCADE_INCLUDE_DIR})
endif()
