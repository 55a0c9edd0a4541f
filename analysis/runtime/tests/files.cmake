# Tests of the analysis programs' files and of the record dump tool.
varl_add_gtest(files_unit_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_modes_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/files_text_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/files_record_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/files_direct_test.cpp
  LIBS varl_files)
varl_add_gtest(files_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_oracle_test.cpp
  LIBS varl_files)
varl_add_gtest(files_recdump_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/files_recdump_test.cpp
  LIBS varl_files)

# The tests take VARL_GFORTRAN and VARL_BIN from the environment; these built-in values serve when
# the environment does not reach them.
if(TARGET files_oracle_test)
  target_compile_definitions(files_oracle_test PRIVATE
    VARL_TEST_ORACLE_DIR="${CMAKE_CURRENT_LIST_DIR}/oracle" VARL_TEST_GFORTRAN="${VARL_GFORTRAN}")
endif()
if(TARGET files_recdump_test)
  # recdump is defined under tools/, which is added later; both are resolved at generation.
  target_compile_definitions(files_recdump_test PRIVATE VARL_TEST_RECDUMP="$<TARGET_FILE:recdump>")
  add_dependencies(files_recdump_test recdump)
endif()
