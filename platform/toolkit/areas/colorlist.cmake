# The colour list box: named colours with a swatch beside each entry.
list(APPEND TOOLKIT_SOURCES
  src/color_listbox.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/color_listbox_test.cpp)
