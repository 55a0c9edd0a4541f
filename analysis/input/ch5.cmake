# varl-in chapter 5: cross-section types, their property records, SectionFigureFile and the first
# records of the drawing data files.
add_library(varl_input_ch5 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chapter5_sections.cpp
)
target_include_directories(varl_input_ch5 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_ch5 PUBLIC varl_sections varl_input_reading varl_shell varl_runtime varl_common)
if(TARGET varl_input_ch234)
  target_link_libraries(varl_input_ch5 PUBLIC varl_input_ch234)
endif()
if(TARGET varl_input_program)
  # The chapter table names the reader; the reader uses the driver's files and the control data.
  target_link_libraries(varl_input_ch5 PUBLIC varl_input_program)
  target_link_libraries(varl_input_program PUBLIC varl_input_ch5)
endif()
if(TARGET varl-in)
  target_link_libraries(varl-in PRIVATE varl_input_ch5)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/tests/ch5.cmake OPTIONAL)
