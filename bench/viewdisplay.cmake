# 3-D view display objects: frames per second of a 200,704-element part drawn
# as a contour with its colour bar, headless (OSMesa).
if(TARGET viewdisplay AND TARGET platform_gl_osmesa)
  add_executable(viewdisplay_bench ${CMAKE_CURRENT_LIST_DIR}/viewdisplay_bench.cpp)
  target_link_libraries(viewdisplay_bench PRIVATE viewdisplay platform_gl_osmesa)
  target_include_directories(viewdisplay_bench PRIVATE ${CMAKE_SOURCE_DIR}/view/display/tests)
  set_target_properties(viewdisplay_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
