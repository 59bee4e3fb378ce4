# The system version the program asks, from a setting.
list(APPEND WIN32_SOURCES src/version.cpp)
list(APPEND WIN32_TESTS tests/version_test.cpp)
