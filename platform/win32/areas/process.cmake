# Processes and threads as waitable handles.
list(APPEND WIN32_SOURCES src/process.cpp src/thread.cpp)
list(APPEND WIN32_TESTS tests/process_test.cpp)
