# The grid over a provider rowset: its class, the shared grid resources it
# takes its share of, its rowset and column model, its column commands and
# selection queries, and its value accessors.
list(APPEND MATREL_SOURCES
  src/matrel.cpp
  src/matrel_columns.cpp
  src/matrel_rowset.cpp
  src/sharedgrid.cpp
  src/strings_columns.cpp)
list(APPEND MATREL_TESTS
  tests/matrel_columns_test.cpp
  tests/matrel_test.cpp)

# Grids in windows, over tables of the real provider on the test host (the
# rowset object's area names its modules) and of the in-memory provider.
list(APPEND MATREL_GUI_TESTS
  tests/firmgrid_test.cpp
  tests/grid_memory_test.cpp)
