# The library's cell types and how its grids turn values into text: the
# number formatting and the drawing object installed for every grid, the
# squeeze of a number too wide for its cell, the sort header with its
# arrows, the numeric and the read-only check-list cells.
list(APPEND MATREL_SOURCES
  src/davedavdrawing.cpp
  src/numberformat.cpp)
list(APPEND MATREL_TESTS
  tests/numberformat_test.cpp)
