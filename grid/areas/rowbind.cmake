# The row binding that one fetch fills for every column, and numbers as cell
# values in the user's format.
list(APPEND MATREL_SOURCES
  src/numberstyle.cpp
  src/rowbind.cpp)
list(APPEND MATREL_TESTS
  tests/numberstyle_test.cpp
  tests/rowbind_test.cpp)
