# varl-in chapters 6, 7 and 9: supports, creep and shrinkage data, construction stages.
add_library(varl_input_ch679 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chapter6_supports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter7_creep.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter7_sections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter9_stages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter9_plan_angles.cpp
)
target_include_directories(varl_input_ch679 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_ch679 PUBLIC varl_creep_rules varl_input_reading varl_shell varl_runtime varl_common)

if(TARGET varl_input_program)
  # The chapter table names these readers, and they use the driver's files and the control data:
  # the static libraries depend on each other.
  target_link_libraries(varl_input_ch679 PUBLIC varl_input_program)
  target_link_libraries(varl_input_program PUBLIC varl_input_ch679)
endif()
foreach(lib varl_input_ch234 varl_input_tendons varl_input_ch5)
  if(TARGET ${lib})
    target_link_libraries(varl_input_ch679 PUBLIC ${lib})
  endif()
endforeach()
if(TARGET varl-in)
  target_link_libraries(varl-in PRIVATE varl_input_ch679)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/tests/ch679.cmake OPTIONAL)
