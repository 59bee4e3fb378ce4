# The debugger's output, silent unless the environment sends it to the error stream.
list(APPEND WIN32_SOURCES src/debug.cpp)
