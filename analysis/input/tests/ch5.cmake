# Tests of varl-in chapter 5 (cross-section types) and the drawing data files.
if(NOT VARL_TESTS)
  return()
endif()

varl_add_gtest(ch5_chapter_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_chapter_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ch5_steps_test.cpp
  LIBS varl_input_ch5)

varl_add_gtest(ch5_drawing_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_drawing_test.cpp
  LIBS varl_input_ch5)

# A test build of varl-in with the real chapters 1 to 5 and chapters 6 to 12 left out.
varl_add_test_program(varl-in-ch5
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_stub_main.cpp
  LIBS varl_input_ch5 varl_input_program)

set(ch5_definitions VARL_IN_CH5="$<TARGET_FILE:varl-in-ch5>" CH5_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch5")
varl_add_gtest(ch5_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_program_test.cpp
  LIBS varl_common
  DEFINITIONS ${ch5_definitions}
  DEPENDS varl-in-ch5 recdump)

varl_add_gtest(ch5_program_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_program_oracle_test.cpp
  LIBS varl_common
  DEFINITIONS ${ch5_definitions}
  DEPENDS varl-in-ch5)
