# The BER runtime: octet layer, primitive classes, descriptors, entry points,
# the unused ASN.1 types, conversions and formatting.
list(APPEND VOGMSG_TESTS
  runtime_buf_test.cpp
  runtime_primitive_test.cpp
  runtime_string_test.cpp
  runtime_real_test.cpp
  runtime_desc_test.cpp
  runtime_buffer_test.cpp
  runtime_useful_test.cpp
  runtime_codes_test.cpp
  runtime_hostile_test.cpp
  runtime_convert_test.cpp
  runtime_digest_test.cpp
  runtime_pool_test.cpp)

# The decoders' fuzz targets.
include(${CMAKE_CURRENT_LIST_DIR}/fuzz/CMakeLists.txt)
