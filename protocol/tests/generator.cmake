# The generated protocol classes: the shared round-trip helpers, the generator's
# rules on a test module, and the modules COMMONTYPES and VOGTYPES.
list(APPEND VOGMSG_TESTS
  support/roundtrip.cpp
  commontypes_codes_test.cpp
  vogtypes_codes_test.cpp
)
