# The splash window that start-up shows for a while.
list(APPEND TOOLKIT_SOURCES
  src/splash_wnd.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/splash_wnd_test.cpp)
