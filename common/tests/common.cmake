varl_add_gtest(common_paths_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_path_test.cpp ${CMAKE_CURRENT_LIST_DIR}/path_pth_test.cpp
  LIBS varl_common)
varl_add_gtest(common_done_signal_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/done_signal_test.cpp
  LIBS varl_common)
varl_add_gtest(done_listener_tool_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/done_listener_tool_test.cpp
  LIBS varl_common)
if(TARGET done_listener_tool_test)
  # The program folder, for when the test environment does not carry VARL_BIN.
  target_compile_definitions(done_listener_tool_test PRIVATE VARL_BIN_FALLBACK="${VARL_BIN_DIR}")
  if(TARGET done-listener)
    add_dependencies(done_listener_tool_test done-listener)
  endif()
endif()
varl_add_gtest(common_graph_file_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/graph_file_test.cpp
  LIBS varl_common)
