# 3-D view: frames per second of a 200,000-element part drawn headless (OSMesa).
if(TARGET view_headless)
  add_executable(view_bench ${CMAKE_CURRENT_LIST_DIR}/view_bench.cpp)
  target_link_libraries(view_bench PRIVATE view_headless testsupport)
  target_include_directories(view_bench PRIVATE ${PROJECT_SOURCE_DIR}/app/model/tests)
  set_target_properties(view_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
