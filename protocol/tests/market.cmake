# The market structure and market-data modules: boards, markets, instruments,
# securities, security boards, sectors, indices, settlement prices, summaries,
# market summaries and price parameters.
list(APPEND VOGMSG_TESTS
  market_codes.cpp
  market_roundtrip.cpp
  market_envelope.cpp
  market_decode.cpp
  market_secboard.cpp
  market_records.cpp
  market_quotebases.cpp)
