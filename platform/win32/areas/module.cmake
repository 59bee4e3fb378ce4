# Shared libraries over dlopen.
list(APPEND WIN32_SOURCES src/module.cpp)
