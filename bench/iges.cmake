# IGES translation benchmark: the translator and Open CASCADE's IGES reader
# read the same file of about 1,000 B-spline surfaces in one run.
if(TARGET iges_compare_lib)
  add_executable(iges_bench ${CMAKE_CURRENT_SOURCE_DIR}/iges_bench.cpp)
  target_link_libraries(iges_bench PRIVATE iges_compare_lib)
  set_target_properties(iges_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
