# varl-in chapters 10, 11 and 12: service loads, dynamic-analysis data, section-check data with the
# check-section geometry, and the temperature-gradient resultants of the girder sections.
add_library(varl_temperature_gradient STATIC
  ${CMAKE_CURRENT_LIST_DIR}/temperature_gradient.cpp
)
target_include_directories(varl_temperature_gradient PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_temperature_gradient PUBLIC varl_sections)

add_library(varl_input_ch1012 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/chapter10_loads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter11_dynamics.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter12_checks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/check_section_tendons.cpp
)
target_include_directories(varl_input_ch1012 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_ch1012 PUBLIC varl_temperature_gradient varl_sections varl_input_reading
  varl_shell varl_runtime varl_common)

if(TARGET varl_input_program)
  # The chapter table names these readers, and they use the driver's files and the earlier
  # chapters' tables: the static libraries depend on each other.
  target_link_libraries(varl_input_ch1012 PUBLIC varl_input_program)
  target_link_libraries(varl_input_program PUBLIC varl_input_ch1012)
endif()
foreach(lib varl_input_ch234 varl_input_ch5 varl_input_ch679 varl_input_tendons)
  if(TARGET ${lib})
    target_link_libraries(varl_input_ch1012 PUBLIC ${lib})
  endif()
endforeach()
if(TARGET varl-in)
  target_link_libraries(varl-in PRIVATE varl_input_ch1012)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/tests/ch1012.cmake OPTIONAL)
