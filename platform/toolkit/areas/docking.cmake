# Docking frames and the toolkit's control bars over QDockWidget, and the
# frames' dock state in the persistent tree and their menu tables.
list(APPEND TOOLKIT_SOURCES
  src/control_bar.cpp
  src/dock_state.cpp
  src/screen_fit.cpp
  src/docking_frame.cpp
  src/menu_table.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/control_bar_layout_test.cpp
  tests/control_bar_menu_test.cpp
  tests/dock_state_test.cpp
  tests/dock_test_frame.cpp
  tests/docking_frame_test.cpp
  tests/menu_table_test.cpp)
