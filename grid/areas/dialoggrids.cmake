# The grids of the library's dialogs, the row details (dialog and view) and
# the automation agent that reads and steers any grid of the process.
list(APPEND MATREL_SOURCES
  src/agent.cpp
  src/basegrid.cpp
  src/details_resources.cpp
  src/detailsdlg.cpp
  src/griddetailsview.cpp
  src/readonlygrid.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/agent_gui_test.cpp
  tests/dialoggrid_gui_test.cpp)
