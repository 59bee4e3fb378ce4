# The status bar with panes by indicator id and a font of its own.
list(APPEND TOOLKIT_SOURCES
  src/status_bar.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/status_bar_test.cpp
  tests/window_test_frame.cpp)
