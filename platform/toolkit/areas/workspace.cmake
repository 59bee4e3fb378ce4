# The workspace manager: a main frame's desktop kept in persistent trees, a
# plug-in of the frame; the window plug-in base it stands on.
list(APPEND TOOLKIT_SOURCES
  src/frame_workspace.cpp
  src/wnd_plugin.cpp
  src/workspace_manager.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/workspace_desktop_test.cpp
  tests/workspace_manager_test.cpp)
list(APPEND TOOLKIT_TESTS
  tests/workspace_list_test.cpp)
