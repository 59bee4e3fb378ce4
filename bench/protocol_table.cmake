# The provider's live table path: decoding a page of security-board reply rows
# and merging each into its stored row.
vog_benchmark(protocol_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/protocol_table.cpp LIBS vogmsg)
