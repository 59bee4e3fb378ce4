# The rowset object: a grid's base and shown rowsets, its records and their
# count, bound values as cell values, filters and sorts through the
# provider's view, and the distinct values of a column.
list(APPEND MATREL_SOURCES
  src/oledbparam.cpp)
list(APPEND MATREL_TESTS
  tests/oledbparam_test.cpp)
# Against the in-memory provider and, where the provider decides, the real
# one on the test host.
list(APPEND MATREL_TESTS
  tests/oledbparam_host_test.cpp)
list(APPEND MATREL_TEST_LIBS vog_testing_provider vog_testing_host)
if(BUILD_TESTING)
  list(APPEND MATREL_TEST_DEFINITIONS COMWREL_MODULE="$<TARGET_FILE:ComWrel>"
       VOGPROVIDER_MODULE="$<TARGET_FILE:VogProvider>"
       TESTHOST_DATA_DIR="$<TARGET_PROPERTY:testhost,SOURCE_DIR>/data")
  list(APPEND MATREL_TEST_DEPENDENCIES ComWrel VogProvider)
endif()
