# Code-page conversion: the active code page, single-byte pages through iconv, UTF-8.
list(APPEND WIN32_SOURCES src/codepage.cpp)
list(APPEND WIN32_TESTS tests/codepage_test.cpp)
vog_fuzzer(codepage_fuzzer SOURCES tests/fuzz/codepage_fuzzer.cpp LIBS win32
  SEEDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/seeds/codepage_fuzzer)
