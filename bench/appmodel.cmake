# Application model: display mesh, normals and edges of a 200,000-element part.
add_executable(appmodel_bench ${CMAKE_CURRENT_LIST_DIR}/appmodel_bench.cpp)
target_link_libraries(appmodel_bench PRIVATE appmodel)
set_target_properties(appmodel_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
