# Preparation of a 1,000-surface model for meshing: the time of each step.
if(TARGET surfaces_fixtures)
  add_executable(surfaces_prepare_bench ${CMAKE_CURRENT_LIST_DIR}/surfaces_prepare_bench.cpp)
  target_link_libraries(surfaces_prepare_bench PRIVATE surfaces_fixtures modelfiles)
  set_target_properties(surfaces_prepare_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
