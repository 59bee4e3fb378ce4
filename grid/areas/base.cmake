# The library itself: its attachment to the application (extension module,
# resources, run-time classes, registered messages and clipboard format),
# the notification sinks, the OLE DB error check, the clipboard record and
# the context links.
list(APPEND MATREL_SOURCES
  src/clipboard.cpp
  src/contextlink.cpp
  src/library.cpp
  src/notify.cpp
  src/oledbcheck.cpp
  src/strings_errors.cpp)
list(APPEND MATREL_TESTS
  tests/clipboard_test.cpp
  tests/contextlink_test.cpp
  tests/library_test.cpp
  tests/notify_test.cpp
  tests/oledbcheck_test.cpp)

# A process that loads the library by its path, to see a load refused.
if(BUILD_TESTING)
  add_executable(matrel_load_probe ${CMAKE_CURRENT_LIST_DIR}/../tests/load_probe.cpp)
  target_link_libraries(matrel_load_probe PRIVATE ${CMAKE_DL_LIBS})
  vog_warnings(matrel_load_probe)
  list(APPEND MATREL_TEST_DEFINITIONS MATREL_LOAD_PROBE="$<TARGET_FILE:matrel_load_probe>"
       MATREL_LIBRARY="$<TARGET_FILE:Matrel>")
  list(APPEND MATREL_TEST_DEPENDENCIES matrel_load_probe)
  # A real provider's error records, from the local database provider.
  list(APPEND MATREL_TEST_DEFINITIONS MATREL_JET_MODULE="$<TARGET_FILE:vogjet>")
  list(APPEND MATREL_TEST_DEPENDENCIES vogjet)
endif()

# Drag data comes from other processes. The replay loads the library, so it
# runs with the tests' user root.
vog_fuzzer(matrel_clipboard_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/clipboard_fuzz.cpp
  LIBS Matrel
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/seeds/clipboard)
if(BUILD_TESTING AND NOT VOG_FUZZ)
  set_tests_properties(fuzz.matrel_clipboard_fuzz PROPERTIES
    ENVIRONMENT VOG_USER_ROOT=${CMAKE_CURRENT_BINARY_DIR}/load-root)
endif()
