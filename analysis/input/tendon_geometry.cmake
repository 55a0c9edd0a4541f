# Tendon geometry of varl-in: turning points, arcs, plan angles and positions on the curved line.
add_library(varl_tendon_geometry STATIC ${CMAKE_CURRENT_LIST_DIR}/tendon_geometry.cpp)
target_include_directories(varl_tendon_geometry PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(varl_tendon_geometry PUBLIC varl_common)

varl_add_gtest(tendon_geometry_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/tendon_geometry_test.cpp
  LIBS varl_tendon_geometry)
