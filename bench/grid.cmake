# The grid's cells of a large provider table, read as the grid reads them,
# beside the provider's own GetData.
if(TARGET Matrel AND TARGET vogprovider_core)
  vog_benchmark(grid_cells SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/grid_cells.cpp
    LIBS Matrel vogprovider_internal utilities win32)
endif()
