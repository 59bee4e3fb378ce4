# Envelope and system-message tests (modules VOG and VOGMISC and the request
# channel's helpers).
list(APPEND VOGMSG_TESTS
  envelope_messagetypes_test.cpp
)
