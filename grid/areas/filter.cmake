# The filter and sort model that every grid carries, and its node in the
# workspace tree.
list(APPEND MATREL_SOURCES
  src/filter.cpp
  src/filter_workspace.cpp)
list(APPEND MATREL_TESTS
  tests/filter_test.cpp)
