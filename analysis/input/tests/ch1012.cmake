# Tests of varl-in chapters 10 to 12 (service loads, dynamic data, section checks, temperature
# gradient).
if(NOT VARL_TESTS)
  return()
endif()

varl_add_gtest(ch1012_gradient_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch1012_gradient_test.cpp
  LIBS varl_temperature_gradient)

varl_add_gtest(ch1012_readers_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch1012_readers_test.cpp
  LIBS varl_input_ch1012)

varl_add_gtest(ch1012_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch1012_oracle_test.cpp
  LIBS varl_input_ch1012)
if(TARGET ch1012_oracle_test)
  # The source tree, for when the test runs outside ctest's environment.
  target_compile_definitions(ch1012_oracle_test PRIVATE VARL_SOURCE_FALLBACK="${CMAKE_SOURCE_DIR}")
endif()

# varl-in with all chapter readers (chapters 6, 7 and 9 added where the product table lacks them).
if(TARGET varl_input_ch679)
  varl_add_test_program(varl-in-ch1012
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch1012_stub_main.cpp
    LIBS varl_input_ch1012 varl_input_ch679 varl_input_program)
  varl_add_gtest(ch1012_program_test LABEL oracle
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch1012_program_test.cpp
    LIBS varl_common
    DEFINITIONS VARL_IN_CH1012="$<TARGET_FILE:varl-in-ch1012>" CH1012_SOURCE="${CMAKE_SOURCE_DIR}"
    DEPENDS varl-in-ch1012)
endif()
