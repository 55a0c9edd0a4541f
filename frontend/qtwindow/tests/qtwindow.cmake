# Tests of the desktop module window: its option dialogs driven by QTest, the window in the same
# process as a run, and the shell's probe program on it (offscreen, and on xcb on an X server of the test's own).
if(VARL_TESTS)
  # A program ended through the window's exit dialog, with the keys pressed by exit_keys.
  add_library(exit_keys MODULE ${CMAKE_CURRENT_LIST_DIR}/exit_keys.cpp)
  target_link_libraries(exit_keys PRIVATE Qt6::Widgets Qt6::Test)
  set_target_properties(exit_keys PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  varl_add_test_program(exit_probe SOURCES ${CMAKE_CURRENT_LIST_DIR}/exit_probe.cpp LIBS varl_shell)
  target_compile_definitions(exit_probe PRIVATE EXIT_KEYS_LIBRARY="$<TARGET_FILE:exit_keys>")
  add_dependencies(exit_probe exit_keys)
endif()
varl_add_gtest(qtwindow_tests LABEL gui
  SOURCES ${CMAKE_SOURCE_DIR}/frontend/platform/tests/gui_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/option_dialog_test.cpp ${CMAKE_CURRENT_LIST_DIR}/window_backend_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/probe_test.cpp
  LIBS varl_qtwindow varl_shell Qt6::Test
  DEFINITIONS SHELL_PROBE="$<TARGET_FILE:shell_probe>" EXIT_PROBE="$<TARGET_FILE:exit_probe>"
  DEPENDS shell_probe exit_probe varl-qtwindow)
varl_add_gtest(qtwindow_ratio2_tests LABEL gui
  SOURCES ${CMAKE_SOURCE_DIR}/frontend/platform/tests/gui_main.cpp ${CMAKE_CURRENT_LIST_DIR}/ratio2_test.cpp
  LIBS varl_qtwindow varl_shell
  DEFINITIONS VARL_TEST_SCALE="2")
# The chain's programs on the desktop window with the demo's answers, their window texts read back.
varl_add_gtest(qtwindow_chain_texts_test LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/chain_texts_test.cpp
  DEPENDS varl-qtwindow varlw-proj varl_data_templates varl_vehicle_table varl-in varl-dd varl-liv varl-mod varl-et
          varl-cmb VARL-HK varl-ps varl-sf varl-df varl-ef varl-pf)
