# Kernel objects (events, mutexes, semaphores, file mappings) named across
# processes, the handle table and waits, critical sections.
list(APPEND WIN32_SOURCES src/handles.cpp src/named.cpp src/sync.cpp)
list(APPEND WIN32_TESTS tests/sync_test.cpp)
