# Tests of the module window's log backend and of the questions, prompts and dialogs.
varl_add_gtest(window_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/window_test.cpp ${CMAKE_CURRENT_LIST_DIR}/answers_test.cpp
  LIBS varl_window)
