# Docking frames and the toolkit's control bars over QDockWidget.
list(APPEND TOOLKIT_SOURCES
  src/control_bar.cpp
  src/docking_frame.cpp)
list(APPEND TOOLKIT_GUI_TESTS
  tests/docking_frame_test.cpp)
