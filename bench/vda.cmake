# VDA-FS translation benchmark: files of 1,000 and 5,000 trimmed surfaces.
add_executable(vda_bench ${CMAKE_CURRENT_SOURCE_DIR}/vda_bench.cpp)
target_link_libraries(vda_bench PRIVATE translators)
set_target_properties(vda_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
