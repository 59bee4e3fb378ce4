# The provider's live table path: decoding a page of security-board reply rows
# and merging each into its stored row.
vog_benchmark(protocol_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/protocol_table.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/support/secboard_rows.cpp LIBS vogmsg)
