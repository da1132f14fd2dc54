# Tracing of picked stretches across a large part mesh.
if(TARGET surfaces_mesh_fixtures)
  add_executable(polylines_bench ${CMAKE_CURRENT_LIST_DIR}/polylines_bench.cpp)
  target_link_libraries(polylines_bench PRIVATE surfaces surfaces_mesh_fixtures)
  set_target_properties(polylines_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
