# The rowset object of the local tables: filters and sorts as statements of
# the local database, foreign keys shown as the texts they reference, and
# distinct values by query.
list(APPEND MATREL_SOURCES
  src/jetparam.cpp)
list(APPEND MATREL_TESTS
  tests/jetparam_test.cpp)
# The tests ask SQLite itself which rows a condition selects.
if(BUILD_TESTING)
  find_package(SQLite3 REQUIRED)
  list(APPEND MATREL_TEST_LIBS SQLite::SQLite3)
endif()
