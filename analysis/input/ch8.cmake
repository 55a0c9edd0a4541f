# varl-in chapter 8: prestressing tendons, and the tendon coordinate report of the
# "OUTPUT TENDON COOR" section.
add_library(varl_input_tendons STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tendons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tendon_model_inputs.cpp
)
target_include_directories(varl_input_tendons PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_tendons PUBLIC varl_tendon_geometry varl_input_reading varl_runtime varl_common)

if(TARGET varl_input_program)
  # The chapter table names these readers, and they use the driver's files and the earlier
  # chapters' tables: the static libraries depend on each other.
  target_link_libraries(varl_input_tendons PUBLIC varl_input_program)
  target_link_libraries(varl_input_program PUBLIC varl_input_tendons)
endif()
if(TARGET varl_input_ch234)
  target_link_libraries(varl_input_tendons PUBLIC varl_input_ch234)
endif()
if(TARGET varl-in)
  target_link_libraries(varl-in PRIVATE varl_input_tendons)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/tests/ch8.cmake OPTIONAL)
