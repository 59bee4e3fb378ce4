# Sorting through the provider's view: the sort keys and their workspace
# node, the grid's sort implementation in the kit, the sort commands and
# the sort dialog; the right click, the context menus and the capability
# queries the views enable the grid's commands by.
list(APPEND MATREL_SOURCES
  src/matrel_menu.cpp
  src/matrel_sort.cpp
  src/sortarray.cpp
  src/sortdlg.cpp
  src/strings_sort.cpp
  src/templates_sort.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/menus_test.cpp
  tests/sort_memory_test.cpp
  tests/sort_test.cpp)
