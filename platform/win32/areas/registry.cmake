# The registry: hives as text files under the machine and user roots.
list(APPEND WIN32_SOURCES src/registry.cpp src/registry_store.cpp)
list(APPEND WIN32_TESTS tests/registry_test.cpp)
# The hive parser, compiled in directly: its functions are not exported.
vog_fuzzer(registry_fuzzer SOURCES src/registry_store.cpp tests/fuzz/registry_fuzzer.cpp LIBS win32
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds/registry_fuzzer)
if(TARGET registry_fuzzer)
  target_include_directories(registry_fuzzer PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
endif()
