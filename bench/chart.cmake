# Chart control: frame time of 15 curves of 10,000 points drawn headless (OSMesa).
if(TARGET chart_control AND TARGET platform_gl_osmesa)
  add_executable(chart_bench ${CMAKE_CURRENT_LIST_DIR}/chart_bench.cpp)
  target_link_libraries(chart_bench PRIVATE chart_control platform_gl_osmesa)
  set_target_properties(chart_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
