# varl-in: the section computations (properties, thin-walled box constants, node lines).
add_library(varl_sections STATIC
  ${CMAKE_CURRENT_LIST_DIR}/section_props.cpp
  ${CMAKE_CURRENT_LIST_DIR}/box_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/node_lines.cpp
)
target_include_directories(varl_sections PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_sections PUBLIC varl_runtime varl_common)

varl_add_gtest(sections_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sections_props_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/sections_box_test.cpp
          ${CMAKE_CURRENT_LIST_DIR}/tests/sections_node_lines_test.cpp
  LIBS varl_sections)
varl_add_gtest(sections_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/sections_oracle_test.cpp
  LIBS varl_sections)
if(TARGET sections_oracle_test)
  # The source tree, for when the test runs outside ctest's environment.
  target_compile_definitions(sections_oracle_test PRIVATE VARL_SOURCE_FALLBACK="${CMAKE_SOURCE_DIR}")
endif()
