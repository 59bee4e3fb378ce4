# Documents whose views dock: the toolkit's MDI child, the dockable frame in
# its bar and the template that moves a view between them.
list(APPEND TOOLKIT_SOURCES
  src/doc_docking.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/doc_docking_test.cpp)
