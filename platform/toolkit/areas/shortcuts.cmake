# Keyboard shortcuts: the table of accelerators a frame applies, key codes
# and their names, and the list of a frame's commands from its menus.
list(APPEND TOOLKIT_SOURCES
  src/assign_key_dlg.cpp
  src/command_list.cpp
  src/shortcut_table.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/shortcut_table_test.cpp)
