# varl-in chapters 2 to 4: materials, elements, nodes and node lists, and the model tables that
# later chapters read.
add_library(varl_input_ch234 STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapters_2_4_common.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter2_materials.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter3_elements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/chapter4_nodes.cpp
)
target_include_directories(varl_input_ch234 PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_input_ch234 PUBLIC varl_input_reading varl_runtime varl_common)

if(TARGET varl_input_program)
  # The chapter table (chapters.cpp) names these readers, and they use the control data of
  # chapter 1: the two static libraries depend on each other.
  target_link_libraries(varl_input_ch234 PUBLIC varl_input_program)
  target_link_libraries(varl_input_program PUBLIC varl_input_ch234)
endif()
if(TARGET varl-in)
  target_link_libraries(varl-in PRIVATE varl_input_ch234)
endif()

if(NOT VARL_TESTS)
  return()
endif()

# Tests: the helpers and the readers in-process, the program on fixtures and the example bridge.
varl_add_gtest(ch234_units_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ch234_units_test.cpp
  LIBS varl_input_ch234)
varl_add_gtest(ch234_readers_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ch234_readers_test.cpp
  LIBS varl_input_ch234)

# varl-in with chapters 1 to 4 only (chapters 5 to 12 empty).
varl_add_test_program(varl-in-ch234
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ch234_stub_main.cpp
  LIBS varl_input_program varl_input_ch234)

varl_add_gtest(ch234_program_test LABEL program
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ch234_program_test.cpp
  LIBS varl_common
  DEFINITIONS VARL_IN_CH234="$<TARGET_FILE:varl-in-ch234>" VARL_IN="$<TARGET_FILE:varl-in>"
              CH234_SOURCE="${CMAKE_SOURCE_DIR}"
  DEPENDS varl-in-ch234 varl-in)

varl_add_gtest(ch234_model_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/ch234_model_oracle_test.cpp
  LIBS varl_common
  DEFINITIONS VARL_IN_CH234="$<TARGET_FILE:varl-in-ch234>" CH234_SOURCE="${CMAKE_SOURCE_DIR}"
  DEPENDS varl-in-ch234)
