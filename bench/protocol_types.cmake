# Generated protocol classes: encoding and decoding a date-time, a price and a key record.
vog_benchmark(protocol_types SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/protocol_types.cpp LIBS vogmsg)
