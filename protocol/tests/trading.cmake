# The trading modules: orders, the order book, multi-leg orders, market-maker
# blocks, quotes, negotiated deals, trades and allocations.
list(APPEND VOGMSG_TESTS
  trading_codes.cpp
  trading_roundtrip.cpp
  trading_order.cpp
  trading_orderbook.cpp
  trading_multileg.cpp
  trading_quote.cpp
  trading_negdeal.cpp
  trading_trade.cpp
  trading_envelope.cpp)
