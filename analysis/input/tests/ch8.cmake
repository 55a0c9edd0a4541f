# Tests of varl-in chapter 8 (prestressing tendons) and the tendon coordinate report.
if(NOT VARL_TESTS)
  return()
endif()

varl_add_gtest(ch8_reader_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_reader_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ch8_deck_setup.cpp
  LIBS varl_input_tendons)

# A test build of varl-in whose chapters 3 and 4 are small stand-ins that give a deck line, with
# the real chapter 8 and the real driver.
varl_add_test_program(varl-in-ch8
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_stub_main.cpp
  LIBS varl_input_tendons varl_input_program)

set(ch8_definitions VARL_IN_CH8="$<TARGET_FILE:varl-in-ch8>" CH8_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch8")
varl_add_gtest(ch8_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_program_test.cpp
  LIBS varl_common
  DEFINITIONS ${ch8_definitions}
  DEPENDS varl-in-ch8)

varl_add_gtest(ch8_modeldump_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_modeldump_oracle_test.cpp
  LIBS varl_common
  DEFINITIONS ${ch8_definitions} VARL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  DEPENDS varl-in-ch8)
