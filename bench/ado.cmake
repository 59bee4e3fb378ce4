# The recordset facade over the provider's rowset of 10,000 security boards:
# a filter and a full walk (rows per second), and the notifications that
# reach a filtered recordset's sink while live updates arrive, beside those
# the provider itself delivers to a sink on the same rowset.
if(VOG_BENCH AND TARGET ado_core AND TARGET vogprovider_core)
  vog_benchmark(ado_recordset SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ado_recordset.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/secboard_rows.cpp
    LIBS ado_core vogprovider_internal win32)
  target_include_directories(ado_recordset PRIVATE ${PROJECT_SOURCE_DIR}/platform/ado/src)
endif()
