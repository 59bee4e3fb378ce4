# The participant, account and administration modules: audit events, cash
# pools, depository accounts, firms, holdings, broadcast messages, news,
# permissions, trading accounts, their groups and positions, trade events and
# users; and the check of the protocol as a whole.
list(APPEND VOGMSG_TESTS
  participants_codes.cpp
  participants_roundtrip.cpp
  participants_envelope.cpp
  participants_decode.cpp
  participants_records.cpp
  protocol_complete_test.cpp)
