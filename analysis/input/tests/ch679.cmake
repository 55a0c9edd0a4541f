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
# 1, 6, 7 and 9 and the real driver (never installed).
add_executable(varl-in-ch679 ${CMAKE_CURRENT_LIST_DIR}/ch679_stub_main.cpp)
target_link_libraries(varl-in-ch679 PRIVATE varl_input_ch679 varl_input_program)
set_target_properties(varl-in-ch679 PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

varl_add_gtest(ch679_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch679_program_test.cpp
  LIBS varl_common)
if(TARGET ch679_program_test)
  target_compile_definitions(ch679_program_test PRIVATE
    VARL_IN_CH679="$<TARGET_FILE:varl-in-ch679>"
    CH679_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch679")
  add_dependencies(ch679_program_test varl-in-ch679)
endif()

varl_add_gtest(ch679_model_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ch679_model_oracle_test.cpp
  LIBS varl_common)
if(TARGET ch679_model_oracle_test)
  target_compile_definitions(ch679_model_oracle_test PRIVATE
    VARL_IN_CH679="$<TARGET_FILE:varl-in-ch679>"
    CH679_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures/ch679")
  add_dependencies(ch679_model_oracle_test varl-in-ch679)
endif()
