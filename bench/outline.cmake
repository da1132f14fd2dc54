# Outline smoothing of a long noisy blank outline: time and item counts per mode.
add_executable(outline_bench ${CMAKE_CURRENT_LIST_DIR}/outline_bench.cpp)
target_link_libraries(outline_bench PRIVATE outline)
set_target_properties(outline_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
