# The provider's table of security-board rows beside SQLite: load rate from
# log-on, memory per row and live change rate, for 20,000 and 200,000 rows.
if(VOG_BENCH AND TARGET vogprovider_core AND TARGET testhost AND TARGET ComWrel)
  find_package(SQLite3 REQUIRED)
  vog_benchmark(provider_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/provider_table.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/secboard_rows.cpp
    LIBS vogprovider_internal testhost win32 SQLite::SQLite3 Threads::Threads)
  target_compile_definitions(provider_table PRIVATE COMWREL_MODULE="$<TARGET_FILE:ComWrel>")
  add_dependencies(provider_table ComWrel wrel_msg)
endif()
