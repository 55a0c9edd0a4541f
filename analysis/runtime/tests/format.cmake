# Tests of formatted and list-directed text.
varl_add_gtest(format_unit_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_unit_test.cpp
  LIBS varl_format)
# gfortran writes and reads the same tables; the Fortran sources are compiled at test time.
varl_add_gtest(format_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/format_oracle_test.cpp
  LIBS varl_format)
