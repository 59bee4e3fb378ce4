# The spreadsheet link: a grid's shown rows and columns written into a
# worksheet of the spreadsheet application by dispatch identifier, its row
# changes mirrored, and the grid's commands that start, refresh and end it.
list(APPEND MATREL_SOURCES
  src/excellink.cpp
  src/matrel_excel.cpp
  src/strings_excel.cpp)
# Against the spreadsheet server of platform/spreadsheet, with grids over
# the test host; the workbook written is read back from its file.
list(APPEND MATREL_GUI_TESTS
  tests/excellink_test.cpp)
if(BUILD_TESTING)
  list(APPEND MATREL_TEST_LIBS spreadsheet_headers vog_testing_xlsx)
  list(APPEND MATREL_TEST_DEFINITIONS SPREADSHEET_MODULE="$<TARGET_FILE:spreadsheet>")
  list(APPEND MATREL_TEST_DEPENDENCIES spreadsheet)
endif()
