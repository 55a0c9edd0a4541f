# Tests of the device context (the recording form: unit; the QPainter form: gui), the fonts, the
# modal-dialog service and the image helpers.
varl_add_gtest(dc_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/recording_dc_test.cpp ${CMAKE_CURRENT_LIST_DIR}/modal_ui_test.cpp
  LIBS varl_dc)

varl_add_gtest(painter_dc_tests LABEL gui
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_main.cpp ${CMAKE_CURRENT_LIST_DIR}/painter_dc_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/fonts_test.cpp ${CMAKE_CURRENT_LIST_DIR}/qt_modal_ui_test.cpp
  LIBS varl_qt_platform)

# The font list in a Simplified Chinese locale, in which the font database lists the system's
# Chinese faces under their Chinese names (Qt reads the locale from the environment: no generated
# C library locale is needed).
if(VARL_TESTS)
  add_test(NAME painter_dc_tests_zh_CN
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=zh_CN.UTF-8 LANG=zh_CN.UTF-8 LANGUAGE=zh_CN
            $<TARGET_FILE:painter_dc_tests> --gtest_filter=Fonts.EachFaceOnceInTheFontList)
  set_tests_properties(painter_dc_tests_zh_CN PROPERTIES LABELS gui)
endif()
