# Live rows: the grid following the provider's inserted, updated and
# deleted rows and whole-table changes, flashing rows drawn over their
# cells, and the display and input overrides around them.
list(APPEND MATREL_SOURCES
  src/matrel_display.cpp
  src/matrel_rowchange.cpp)
# Against the test host through the real provider, on the test clock.
list(APPEND MATREL_GUI_TESTS
  tests/liverows_test.cpp)
