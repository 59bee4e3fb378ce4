# Windows Sockets names over BSD sockets: start-up, last error, service ports.
list(APPEND WIN32_SOURCES src/winsock.cpp)
list(APPEND WIN32_TESTS tests/winsock_test.cpp)
vog_fuzzer(win32_services_fuzz SOURCES ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/services_fuzz.cpp LIBS win32
  SEEDS ${CMAKE_CURRENT_LIST_DIR}/../tests/fuzz/seeds/win32_services_fuzz)
