# Shared libraries over dlopen.
list(APPEND WIN32_SOURCES src/module.cpp)
list(APPEND WIN32_TESTS tests/module_test.cpp)
