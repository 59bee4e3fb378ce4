# The process's current directory.
list(APPEND WIN32_SOURCES src/directory.cpp)
list(APPEND WIN32_TESTS tests/directory_test.cpp)
