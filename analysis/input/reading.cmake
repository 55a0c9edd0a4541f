# The reading routines of varl-in: data-file grammar and clean copy, the table readers with row
# generation, and the value checks and error reporting.
add_library(varl_input_reading STATIC
  ${CMAKE_CURRENT_LIST_DIR}/input_run.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grammar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/grammar_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_lines.cpp
  ${CMAKE_CURRENT_LIST_DIR}/checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/row_generation.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_reader.cpp
)
target_include_directories(varl_input_reading PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_reading PUBLIC varl_shell varl_runtime varl_common)

include(${CMAKE_CURRENT_LIST_DIR}/tests/reading.cmake OPTIONAL)
