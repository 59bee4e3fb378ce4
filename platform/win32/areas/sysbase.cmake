# Last error and its texts, environment, time and ticks, thread-local blocks,
# private-profile INI files.
list(APPEND WIN32_SOURCES src/environment.cpp src/error.cpp src/profile.cpp src/time.cpp src/tls.cpp)
list(APPEND WIN32_TESTS tests/profile_test.cpp tests/systemtime_test.cpp)
vog_fuzzer(win32_profile_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/profile_fuzz.cpp LIBS win32
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/seeds/win32_profile_fuzz)
