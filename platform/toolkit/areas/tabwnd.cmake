# The tab window: pages under tabs with icons, and horizontal scroll bars
# that pages share in the tabs' row.
list(APPEND TOOLKIT_SOURCES
  src/tab_wnd.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/tab_wnd_test.cpp)
