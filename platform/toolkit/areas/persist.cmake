# The persistent tree, its registry and file storage, and the registry-key
# object. No Qt: plain C++ on the registry of the Win32 layer.
list(APPEND TOOLKIT_SOURCES
  src/persistent_tree.cpp
  src/ptn_entry_text.cpp
  src/ptn_strategy.cpp
  src/ptn_strategy_file.cpp
  src/ptn_strategy_registry.cpp
  src/registry_key.cpp)
list(APPEND TOOLKIT_TESTS
  tests/persistent_tree_test.cpp
  tests/ptn_process_test.cpp
  tests/ptn_strategy_test.cpp
  tests/registry_key_test.cpp
  tests/tree_shapes.cpp)

# The other process of the storage tests (a writer, a fresh reader, a user
# without write permission).
if(BUILD_TESTING)
  add_executable(toolkit_ptn_probe
    ${CMAKE_CURRENT_LIST_DIR}/../tests/ptn_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../tests/tree_shapes.cpp)
  target_link_libraries(toolkit_ptn_probe PRIVATE toolkit)
  vog_warnings(toolkit_ptn_probe)
  list(APPEND TOOLKIT_TEST_DEFINITIONS TOOLKIT_PTN_PROBE="$<TARGET_FILE:toolkit_ptn_probe>")
  list(APPEND TOOLKIT_TEST_DEPENDENCIES toolkit_ptn_probe)
endif()

# Files that the file strategy reads are outside input.
vog_fuzzer(toolkit_ptn_file_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/ptn_file_fuzz.cpp
  LIBS toolkit
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/seeds/ptn_file)
