# The grid over a provider rowset: its class, the shared grid resources it
# takes its share of, its rowset and column model and its value accessors.
list(APPEND MATREL_SOURCES
  src/matrel.cpp
  src/matrel_rowset.cpp
  src/sharedgrid.cpp)
list(APPEND MATREL_TESTS
  tests/matrel_test.cpp)
