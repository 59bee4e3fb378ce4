# The grid's layout as a table's default and its workspace in the
# persistent tree: sizes in font units, column order, hidden and frozen
# columns, zoom, and the nodes of the sort, filter, colour rules, links and
# alert.
list(APPEND MATREL_SOURCES
  src/matrel_persist.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/persist_test.cpp)
