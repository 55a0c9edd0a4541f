# Tests of varl-in's driver, chapter 1 and ModelFile.
if(NOT VARL_TESTS)
  return()
endif()

# A test build of varl-in with stand-in readers for chapters 2 to 12 (never installed).
add_executable(varl-in-stubbed ${CMAKE_CURRENT_LIST_DIR}/program_stub_main.cpp)
target_link_libraries(varl-in-stubbed PRIVATE varl_input_program)
set_target_properties(varl-in-stubbed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

varl_add_gtest(program_units_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_units_test.cpp
  LIBS varl_input_program)

varl_add_gtest(program_input_run_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_input_run_test.cpp
  LIBS varl_common)
add_dependencies(program_input_run_test varl-in)

varl_add_gtest(program_complete_run_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_complete_run_test.cpp
  LIBS varl_common)
target_compile_definitions(program_complete_run_test PRIVATE VARL_IN_STUBBED="$<TARGET_FILE:varl-in-stubbed>")
add_dependencies(program_complete_run_test varl-in-stubbed)

varl_add_gtest(program_model_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/program_model_oracle_test.cpp
  LIBS varl_common)
target_compile_definitions(program_model_oracle_test PRIVATE VARL_IN_STUBBED="$<TARGET_FILE:varl-in-stubbed>")
add_dependencies(program_model_oracle_test varl-in-stubbed)
