# The generated protocol classes: the shared round-trip helpers, the generator's
# rules on a test module of its own, the generator's error reports, and the
# modules COMMONTYPES and VOGTYPES.
#
# The test module support/GENTEST.asn is generated here, against the library's
# schema, into the build tree and compiled into the test program only.
file(GLOB GENTEST_SCHEMA CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../schema/*.asn)
file(GLOB GENTEST_STUBS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/../schema/stubs/*.asn)
set(GENTEST_STUB_ARGS)
foreach(stub IN LISTS GENTEST_STUBS)
  list(APPEND GENTEST_STUB_ARGS --stub ${stub})
endforeach()
set(GENTEST_DIR ${CMAKE_CURRENT_BINARY_DIR}/gentest)
add_custom_command(
  OUTPUT ${GENTEST_DIR}/gentest.stamp
  BYPRODUCTS ${GENTEST_DIR}/src/GENTEST.cpp ${GENTEST_DIR}/include/vogmsg/GENTEST.h
  COMMAND asngen -o ${GENTEST_DIR} --emit GENTEST ${GENTEST_STUB_ARGS} ${GENTEST_SCHEMA}
          ${CMAKE_CURRENT_SOURCE_DIR}/support/GENTEST.asn
  COMMAND ${CMAKE_COMMAND} -E touch ${GENTEST_DIR}/gentest.stamp
  DEPENDS asngen ${GENTEST_SCHEMA} ${GENTEST_STUBS} ${CMAKE_CURRENT_SOURCE_DIR}/support/GENTEST.asn
  COMMENT "Generating the generator's test module"
  VERBATIM)
file(RELATIVE_PATH GENTEST_SOURCE ${CMAKE_CURRENT_SOURCE_DIR} ${GENTEST_DIR}/src/GENTEST.cpp)
file(RELATIVE_PATH GENTEST_STAMP ${CMAKE_CURRENT_SOURCE_DIR} ${GENTEST_DIR}/gentest.stamp)
include_directories(${GENTEST_DIR}/include)
# The error-report tests run the generator itself.
add_compile_definitions(ASNGEN_PATH="$<TARGET_FILE:asngen>")

list(APPEND VOGMSG_TESTS
  support/roundtrip.cpp
  ${GENTEST_SOURCE}
  ${GENTEST_STAMP}
  generator_codes_test.cpp
  generator_choice_test.cpp
  generator_list_test.cpp
  generator_sequence_test.cpp
  generator_errors_test.cpp
  commontypes_codes_test.cpp
  commontypes_bytes_test.cpp
  vogtypes_codes_test.cpp
  vogtypes_bytes_test.cpp
)

# Arbitrary octets into every generated type. A seed per type: its number
# among all modules' types and the encoding of a fully populated value.
vog_fuzzer(generator_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz/generator_fuzz.cpp ${CMAKE_CURRENT_LIST_DIR}/fuzz/quiet.cpp
  LIBS vogmsg SEEDS ${CMAKE_CURRENT_LIST_DIR}/fuzz/seeds/generator)
