# The five standard cuts and the strip layout on a 2,000-point blank outline: times.
add_executable(cuts_bench ${CMAKE_CURRENT_LIST_DIR}/cuts_bench.cpp)
target_link_libraries(cuts_bench PRIVATE outline)
set_target_properties(cuts_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
