# The registry: hives as text files under the machine and user roots.
list(APPEND WIN32_SOURCES src/registry.cpp src/registry_store.cpp)
list(APPEND WIN32_TESTS tests/registry_test.cpp)
