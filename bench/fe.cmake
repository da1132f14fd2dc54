# Finite-element files: solver deck and NASTRAN bulk data of a large plate.
if(benchmark_FOUND)
  add_executable(fe_files_bench ${CMAKE_CURRENT_LIST_DIR}/fe_files_bench.cpp)
  target_link_libraries(fe_files_bench PRIVATE modelfiles benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(fe_files_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
