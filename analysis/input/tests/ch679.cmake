# Tests of varl-in chapters 6, 7 and 9 (supports, creep and shrinkage data, construction stages).
if(NOT VARL_TESTS)
  return()
endif()

varl_add_gtest(ch679_readers_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch679_supports_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ch679_creep_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/ch679_stages_test.cpp
  LIBS varl_input_ch679)

# A test build of varl-in whose chapters 2 to 5 and 8 are small stand-ins, with the real chapters
# 1, 6, 7 and 9 and the real driver.
varl_add_test_program(varl-in-ch679
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch679_stub_main.cpp
  LIBS varl_input_ch679 varl_input_program)

set(ch679_definitions VARL_IN_CH679="$<TARGET_FILE:varl-in-ch679>"
    CH679_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch679")
varl_add_gtest(ch679_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch679_program_test.cpp
  LIBS varl_common
  DEFINITIONS ${ch679_definitions}
  DEPENDS varl-in-ch679)

varl_add_gtest(ch679_model_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch679_model_oracle_test.cpp
  LIBS varl_common
  DEFINITIONS ${ch679_definitions}
  DEPENDS varl-in-ch679)
