# Tool bars: the toolbar manager's default and user tool bars with pictures
# from the shared bitmap manager, their state records in the dock state and
# the profile, and the customisation sheet and pages.
list(APPEND TOOLKIT_SOURCES
  src/bar_info.cpp
  src/custom_toolbar.cpp
  src/toolbar_manager.cpp
  src/toolbar_sheet.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/toolbar_manager_test.cpp)
