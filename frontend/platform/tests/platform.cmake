# Tests of the device context (the recording form: unit; the QPainter form: gui), the fonts, the
# modal-dialog service and the image helpers.
varl_add_gtest(dc_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recording_dc_test.cpp ${CMAKE_CURRENT_LIST_DIR}/modal_ui_test.cpp
  LIBS varl_dc)

varl_add_gtest(painter_dc_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp ${CMAKE_CURRENT_LIST_DIR}/painter_dc_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qt_modal_ui_test.cpp
  LIBS varl_qt_platform)
