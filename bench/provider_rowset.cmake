# The provider's rowsets: rows fetched and read through a typical accessor,
# and row notifications delivered while reply rows update the table.
if(TARGET vogprovider_core)
  vog_benchmark(provider_rowset SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/provider_rowset.cpp
    LIBS vogprovider_internal win32)
endif()
