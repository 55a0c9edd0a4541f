# Tests of the desktop module window: its option dialogs driven by QTest, the window in the same
# process as a run, and the shell's probe program on it (offscreen, and on xcb under xvfb-run).
varl_add_gtest(qtwindow_tests LABEL gui
  SOURCES ${CMAKE_SOURCE_DIR}/frontend/platform/tests/gui_main.cpp
          ${CMAKE_CURRENT_LIST_DIR}/option_dialog_test.cpp ${CMAKE_CURRENT_LIST_DIR}/window_backend_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/probe_test.cpp
  LIBS varl_qtwindow varl_shell Qt6::Test
  DEFINITIONS SHELL_PROBE="$<TARGET_FILE:shell_probe>"
  DEPENDS shell_probe varl-qtwindow)
