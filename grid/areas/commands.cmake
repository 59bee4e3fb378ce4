# The grid's filter, alert, column and colour commands, and the filter as
# an ADO filter text.
list(APPEND MATREL_SOURCES
  src/matrel_commands.cpp
  src/filter_text.cpp)
list(APPEND MATREL_TESTS
  tests/filter_text_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/commands_test.cpp)
