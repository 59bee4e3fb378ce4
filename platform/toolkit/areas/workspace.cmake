# The workspace manager: a main frame's desktop kept in persistent trees.
list(APPEND TOOLKIT_SOURCES
  src/workspace_manager.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/workspace_manager_test.cpp)
list(APPEND TOOLKIT_TESTS
  tests/workspace_list_test.cpp)
