# Creep and shrinkage coefficient rules, linked by varl-in and varl-dd.
add_library(varl_creep_rules STATIC ${CMAKE_CURRENT_LIST_DIR}/creep_rules.cpp)
target_include_directories(varl_creep_rules PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_creep_rules PUBLIC varl_common)

varl_add_gtest(creep_rules_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/creep_rules_test.cpp
  LIBS varl_creep_rules)
varl_add_gtest(creep_oracle_test LABEL oracle
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/creep_oracle_test.cpp
  LIBS varl_creep_rules)
if(TARGET creep_oracle_test)
  # The source tree, for when the test environment does not carry VARL_SOURCE.
  target_compile_definitions(creep_oracle_test PRIVATE VARL_SOURCE_FALLBACK="${CMAKE_SOURCE_DIR}")
endif()
