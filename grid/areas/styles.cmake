# Cell styles: a cell's value from its row (bound, foreign or the program's
# own) with the value colour rules over it, the base style of each column
# type, the date-time format refresh, and the foreign columns looked up in
# a second rowset.
list(APPEND MATREL_SOURCES
  src/foreigncolumn.cpp
  src/matrel_styles.cpp)
list(APPEND MATREL_TESTS
  tests/foreigncolumn_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/cellstyles_test.cpp)
