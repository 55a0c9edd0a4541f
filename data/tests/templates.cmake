# The data-file templates and the example project run through varl-in.
if(NOT VARL_TESTS OR NOT TARGET varl-in)
  return()
endif()

varl_add_gtest(data_templates_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/templates_program_test.cpp
  LIBS varl_common)
if(TARGET data_templates_program_test)
  add_dependencies(data_templates_program_test varl_data_templates varl-in)
endif()
