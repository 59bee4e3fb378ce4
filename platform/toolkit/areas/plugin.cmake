# Window plug-ins (their base stands with the workspace manager's sources):
# message maps and pre-translation put in front of another window's.
list(APPEND TOOLKIT_GUI_TESTS
  tests/wnd_plugin_test.cpp)
