# The dialog painted over a bitmap.
list(APPEND TOOLKIT_SOURCES
  src/bitmap_dialog.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/bitmap_dialog_test.cpp)
