# The menu bar: a dockable bar of menu buttons that follows the frame's
# current menu, with its keyboard and the system menus.
list(APPEND TOOLKIT_SOURCES
  src/mdi_menu_bar.cpp
  src/menu_bar.cpp
  src/menu_bar_keys.cpp
  src/system_menu.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/menu_bar_test.cpp
  tests/test_menus.cpp)
