# A grid window following host row updates with flashing: rows applied per
# second and the worst frame at 10,000 rows a second, beside the 16 ms
# budget, and the most rows a second it follows.
if(TARGET Matrel AND TARGET vogprovider_core)
  vog_benchmark(grid_live SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/grid_live.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    LIBS Matrel vogprovider_internal utilities mfc win32)
endif()
