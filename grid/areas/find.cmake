# Finding rows: the find dialog's search through the provider with its wrap
# past the end, the incremental search of typed characters, and the key
# translation that starts it.
list(APPEND MATREL_SOURCES
  src/matrel_find.cpp
  src/matrel_keys.cpp
  src/strings_find.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/find_test.cpp)
# Over the in-memory provider without a bookmark column.
list(APPEND MATREL_TESTS
  tests/find_memory_test.cpp)
