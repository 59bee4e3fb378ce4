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
  tests/ptn_strategy_test.cpp
  tests/registry_key_test.cpp
  tests/tree_shapes.cpp)
