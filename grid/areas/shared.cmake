# What every grid shares: the kit properties with the shared colours, the
# master styles map with the library's base styles, the context menus and
# the number-entry letters; and the value colour rules a grid colours its
# cells by, with their node in the table defaults.
list(APPEND MATREL_SOURCES
  src/colorfilter.cpp
  src/menus.cpp
  src/strings_shared.cpp)
list(APPEND MATREL_TESTS
  tests/colorfilter_test.cpp
  tests/sharedgrid_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/sharedgrid_gui_test.cpp)
