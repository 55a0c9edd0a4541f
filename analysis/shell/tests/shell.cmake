# Tests of the module shell: the drawing routines and the loading bar (unit), and a small program
# linked with the shell, run in a temporary project folder (program).
varl_add_gtest(shell_unit_tests LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_unit_test.cpp
  LIBS varl_shell)

if(VARL_TESTS)
  add_executable(shell_probe ${CMAKE_CURRENT_LIST_DIR}/shell_probe.cpp)
  target_link_libraries(shell_probe PRIVATE varl_shell)
  set_target_properties(shell_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endif()
varl_add_gtest(shell_program_tests LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/shell_program_test.cpp
  LIBS varl_common)
if(VARL_TESTS)
  add_dependencies(shell_program_tests shell_probe)
  target_compile_definitions(shell_program_tests PRIVATE SHELL_PROBE="$<TARGET_FILE:shell_probe>")
endif()
