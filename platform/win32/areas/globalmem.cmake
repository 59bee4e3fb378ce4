# Global memory blocks by handle and the user's registered clipboard formats.
list(APPEND WIN32_SOURCES src/global_memory.cpp src/clipboard_format.cpp)
list(APPEND WIN32_TESTS tests/globalmem_test.cpp)
