# The grid as a document view and as a child window: their shared command
# table and message routing, the commands' texts and the tool bar, the
# title with its row count and decorations, printing and drops.
list(APPEND MATREL_SOURCES
  src/gridcommands.cpp
  src/oledbview.cpp
  src/oledbwnd.cpp
  src/strings_commands.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/grid_views.cpp
  tests/gridcommands_test.cpp
  tests/oledbview_test.cpp
  tests/viewdesk_test.cpp)
