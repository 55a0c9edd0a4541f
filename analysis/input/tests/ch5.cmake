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

# A test build of varl-in with the real chapters 1 to 5 and chapters 6 to 12 left out (never installed).
add_executable(varl-in-ch5 ${CMAKE_CURRENT_LIST_DIR}/ch5_stub_main.cpp)
target_link_libraries(varl-in-ch5 PRIVATE varl_input_ch5 varl_input_program)
set_target_properties(varl-in-ch5 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

varl_add_gtest(ch5_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_program_test.cpp
  LIBS varl_common)
target_compile_definitions(ch5_program_test PRIVATE
  VARL_IN_CH5="$<TARGET_FILE:varl-in-ch5>"
  CH5_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch5")
add_dependencies(ch5_program_test varl-in-ch5 recdump)

varl_add_gtest(ch5_program_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch5_program_oracle_test.cpp
  LIBS varl_common)
target_compile_definitions(ch5_program_oracle_test PRIVATE
  VARL_IN_CH5="$<TARGET_FILE:varl-in-ch5>"
  CH5_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch5")
add_dependencies(ch5_program_oracle_test varl-in-ch5)
