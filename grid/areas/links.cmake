# Links between grids: the grid's side of master/detail links, the filter
# link dialog with its template and texts, and rows dragged from one grid
# onto another.
list(APPEND MATREL_SOURCES
  src/filterlinkdlg.cpp
  src/matrel_dnd.cpp
  src/matrel_links.cpp
  src/strings_links.cpp
  src/templates_links.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/filterlinkdlg_test.cpp
  tests/griddnd_test.cpp
  tests/linkedgrids_test.cpp)
