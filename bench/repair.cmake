# Mesh checks and repair of gmsh plates of 25,000 to 100,000 elements with injected defects.
if(TARGET testsupport)
  add_executable(repair_bench ${CMAKE_CURRENT_LIST_DIR}/repair_bench.cpp)
  target_link_libraries(repair_bench PRIVATE repair testsupport GTest::gtest)
  set_target_properties(repair_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
