# Part model: a 50,000-element deck and the results of its kolvex run loaded into the model.
if(TARGET testsupport)
  add_executable(partmodel_bench ${CMAKE_CURRENT_LIST_DIR}/partmodel_bench.cpp)
  target_link_libraries(partmodel_bench PRIVATE appmodel testsupport)
  target_include_directories(partmodel_bench PRIVATE ${PROJECT_SOURCE_DIR}/app/model/tests ${PROJECT_SOURCE_DIR}/modelfiles/tests/fe)
  set_target_properties(partmodel_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endif()
