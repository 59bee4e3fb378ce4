# Bitmap menus and the managers of a frame's bars: pictures of commands in
# the frame's menus, the menu-bar feature, and the control-bar and tool bar
# managers.
list(APPEND TOOLKIT_SOURCES
  src/bmp_menu.cpp
  src/control_bar_manager.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/bmp_menu_test.cpp)
