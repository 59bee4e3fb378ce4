# Live rows: the flashing rows of a grid with their one timer, the alert
# rule and its message, and the translation between grid rows and the
# rowset's bookmarks and row handles.
list(APPEND MATREL_SOURCES
  src/alert.cpp
  src/flashrow.cpp
  src/matrel_bookmarks.cpp)
# Over the real provider on the test host, in windows.
list(APPEND MATREL_GUI_TESTS
  tests/alert_test.cpp
  tests/flashrow_test.cpp)
