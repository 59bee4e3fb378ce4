# Types, the machine and user state roots.
list(APPEND WIN32_SOURCES src/win32.cpp src/paths.cpp)
list(APPEND WIN32_TESTS tests/types_test.cpp tests/paths_test.cpp)
