# Tests of varl-in chapter 8 (prestressing tendons) and the tendon coordinate report.
if(NOT VARL_TESTS)
  return()
endif()

varl_add_gtest(ch8_reader_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_reader_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ch8_deck_setup.cpp
  LIBS varl_input_tendons)

# A test build of varl-in whose chapters 3 and 4 are small stand-ins that give a deck line, with
# the real chapter 8 and the real driver (never installed).
add_executable(varl-in-ch8 ${CMAKE_CURRENT_LIST_DIR}/ch8_stub_main.cpp)
target_link_libraries(varl-in-ch8 PRIVATE varl_input_tendons varl_input_program)
set_target_properties(varl-in-ch8 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

varl_add_gtest(ch8_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_program_test.cpp
  LIBS varl_common)
target_compile_definitions(ch8_program_test PRIVATE
  VARL_IN_CH8="$<TARGET_FILE:varl-in-ch8>"
  CH8_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch8")
add_dependencies(ch8_program_test varl-in-ch8)

varl_add_gtest(ch8_modeldump_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch8_modeldump_oracle_test.cpp
  LIBS varl_common)
target_compile_definitions(ch8_modeldump_oracle_test PRIVATE
  VARL_IN_CH8="$<TARGET_FILE:varl-in-ch8>"
  VARL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  CH8_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch8")
add_dependencies(ch8_modeldump_oracle_test varl-in-ch8)
