# The grid model's style lookups for a viewport of a large browse grid.
if(TARGET gridkit)
  vog_benchmark(gridkit_styles SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gridkit_styles.cpp LIBS gridkit)
endif()
# A grid window's frames while scrolling a large browse grid and under the
# flashing load, against the 16 ms budget.
if(TARGET gridkit)
  vog_benchmark(gridkit_view SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gridkit_view.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    LIBS gridkit mfc)
endif()
