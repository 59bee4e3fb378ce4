# The grid model's style lookups for a viewport of a large browse grid.
if(TARGET gridkit)
  vog_benchmark(gridkit_styles SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/gridkit_styles.cpp LIBS gridkit)
endif()
