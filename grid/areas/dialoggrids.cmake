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
  tests/details_gui_test.cpp
  tests/dialoggrid_gui_test.cpp)

# The other program of the agent's tests: it reaches a grid of the test's
# process through the message socket and the shared memory alone.
if(BUILD_TESTING)
  add_executable(matrel_agent_client ${CMAKE_CURRENT_LIST_DIR}/../tests/agent_client.cpp)
  target_link_libraries(matrel_agent_client PRIVATE win32)
  vog_warnings(matrel_agent_client)
  list(APPEND MATREL_TEST_DEFINITIONS MATREL_AGENT_CLIENT="$<TARGET_FILE:matrel_agent_client>")
  list(APPEND MATREL_TEST_DEPENDENCIES matrel_agent_client)
  list(APPEND MATREL_GUI_TESTS tests/agent_ipc_gui_test.cpp)
endif()
