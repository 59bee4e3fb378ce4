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

# Grids over tables of the real provider, against the test host with the
# demo exchange's data.
if(BUILD_TESTING)
  list(APPEND MATREL_TEST_LIBS testhost vog_testing_host)
  list(APPEND MATREL_TEST_DEFINITIONS COMWREL_MODULE="$<TARGET_FILE:ComWrel>"
       VOGPROVIDER_MODULE="$<TARGET_FILE:VogProvider>"
       TESTHOST_DATA_DIR="$<TARGET_PROPERTY:testhost,SOURCE_DIR>/data")
  list(APPEND MATREL_TEST_DEPENDENCIES ComWrel VogProvider)
endif()
list(APPEND MATREL_GUI_TESTS
  tests/firmgrid_test.cpp)
