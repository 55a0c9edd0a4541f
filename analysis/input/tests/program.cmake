# Tests of varl-in's driver, chapter 1 and ModelFile.
if(NOT VARL_TESTS)
  return()
endif()

# A test build of varl-in with stand-in readers for chapters 2 to 12 (never installed).
varl_add_test_program(varl-in-stubbed
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_stub_main.cpp
  LIBS varl_input_program)

varl_add_gtest(program_units_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_units_test.cpp
  LIBS varl_input_program)

varl_add_gtest(program_input_run_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_input_run_test.cpp
  LIBS varl_common
  DEPENDS varl-in)

varl_add_gtest(program_complete_run_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_complete_run_test.cpp
  LIBS varl_common
  DEFINITIONS VARL_IN_STUBBED="$<TARGET_FILE:varl-in-stubbed>"
  DEPENDS varl-in-stubbed)

varl_add_gtest(program_model_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_model_oracle_test.cpp
  LIBS varl_common
  DEFINITIONS VARL_IN_STUBBED="$<TARGET_FILE:varl-in-stubbed>"
  DEPENDS varl-in-stubbed)
