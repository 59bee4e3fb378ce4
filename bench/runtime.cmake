# The BER runtime: encoding and decoding of INTEGER, OCTET STRING and REAL.
vog_benchmark(runtime_codec SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/runtime_codec.cpp LIBS vogmsg)
