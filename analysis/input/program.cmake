# varl-in: the driver, the control data of chapter 1, ModelFile, and the program.
add_library(varl_input_program STATIC
  ${CMAKE_CURRENT_LIST_DIR}/control.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/driver.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapters.cpp
)
target_include_directories(varl_input_program PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_program PUBLIC varl_input_reading varl_shell varl_runtime varl_common)

add_executable(varl-in ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(varl-in PRIVATE varl_input_program)

include(${CMAKE_CURRENT_LIST_DIR}/tests/program.cmake OPTIONAL)
