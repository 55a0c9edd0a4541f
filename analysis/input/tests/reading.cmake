# Tests of the reading routines of varl-in.
varl_add_gtest(reading_grammar_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reading_grammar_test.cpp
  LIBS varl_input_reading)
varl_add_gtest(reading_checks_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reading_checks_test.cpp
  LIBS varl_input_reading)
varl_add_gtest(reading_tables_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reading_tables_test.cpp
  LIBS varl_input_reading)
varl_add_gtest(reading_rows_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reading_rows_test.cpp
  LIBS varl_input_reading)
varl_add_gtest(reading_generation_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/reading_generation_oracle_test.cpp
  LIBS varl_input_reading)
