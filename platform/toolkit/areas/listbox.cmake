# The list-box editor: a dialog's list box with a caption, buttons and
# in-place editing.
list(APPEND TOOLKIT_SOURCES
  src/listbox_editor.cpp
  src/listbox_inplace_edit.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/listbox_editor_test.cpp)
