# Region triangulation of a flat square of up to 100,000 nodes against gmsh's Delaunay
# mesher on the same boundary nodes.
if(TARGET testsupport AND TARGET mesher_alt)
  add_executable(region_trian_bench ${CMAKE_CURRENT_LIST_DIR}/region_trian_bench.cpp)
  target_link_libraries(region_trian_bench PRIVATE mesher_alt testsupport)
  drevanto_warnings(region_trian_bench)
  set_target_properties(region_trian_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
