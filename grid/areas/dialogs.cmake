# The library's dialogs: the two-list choosers (the column chooser, its
# two-grid form, the column names and the alert dialog), the value-colour
# and named-colour dialogs, the display-properties dialog with the
# library's colours and the title dialog, with their templates and texts.
list(APPEND MATREL_SOURCES
  src/alertdlg.cpp
  src/chooser.cpp
  src/colordlg.cpp
  src/columnchooser.cpp
  src/filtercolordlg.cpp
  src/propdialog.cpp
  src/settitledlg.cpp
  src/strings_dialogs.cpp
  src/templates.cpp
  src/templates_alert.cpp
  src/templates_choosers.cpp
  src/templates_colors.cpp
  src/templates_display.cpp
  src/templates_hungarian.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/choosers_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/colordlgs_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/displaydlgs_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/alertdlg_test.cpp)
list(APPEND MATREL_GUI_TESTS
  tests/dialog_languages_test.cpp)
