# Windows Sockets names over BSD sockets: start-up, last error, service ports.
list(APPEND WIN32_SOURCES src/winsock.cpp)
list(APPEND WIN32_TESTS tests/winsock_test.cpp)
