# The compare operator tables and the filter dialog with its page grids,
# its template and its texts.
list(APPEND MATREL_SOURCES
  src/compareops.cpp
  src/filterdlg.cpp
  src/strings_filter.cpp
  src/templates_filter.cpp)
list(APPEND MATREL_TESTS
  tests/compareops_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/filterdlg_test.cpp)
