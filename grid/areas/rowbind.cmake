# The row binding that one fetch fills for every column, numbers as cell
# values in the user's format, and the lookups of enumerated columns.
list(APPEND MATREL_SOURCES
  src/enumrowset.cpp
  src/numberstyle.cpp
  src/rowbind.cpp)
list(APPEND MATREL_TESTS
  tests/enumrowset_test.cpp
  tests/numberstyle_test.cpp
  tests/rowbind_test.cpp)
