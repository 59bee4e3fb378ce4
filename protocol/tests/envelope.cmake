# Envelope and system-message tests (modules VOG and VOGMISC and the request
# channel's helpers).
list(APPEND VOGMSG_TESTS
  envelope_alternatives_test.cpp
  envelope_channel_test.cpp
  envelope_choice_test.cpp
  envelope_codes_test.cpp
  envelope_hostile_test.cpp
  envelope_messagetypes_test.cpp
  envelope_queryreq_test.cpp
  envelope_roundtrip_test.cpp
  envelope_transrep_test.cpp
  envelope_transreq_test.cpp
  vogmisc_bytes_test.cpp
  vogmisc_codes_test.cpp
  vogmisc_roundtrip_test.cpp
)
