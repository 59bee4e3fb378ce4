# The local database and text provider: rows fetched through the rowset
# beside raw SQLite steps over the same query, rows inserted three ways in
# the same run, and rows read from a large delimited text file.
if(VOG_BENCH AND TARGET vogjet)
  find_package(SQLite3 REQUIRED)
  vog_benchmark(jet_provider SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/jet_provider.cpp
    LIBS oledb win32 SQLite::SQLite3)
  target_compile_definitions(jet_provider PRIVATE JET_MODULE="$<TARGET_FILE:vogjet>")
  add_dependencies(jet_provider vogjet)
endif()
