# The message socket: another program of the user lists windows and sends
# them a registered message; its protocol is src/message_socket.md.
list(APPEND WIN32_SOURCES src/message_socket.cpp)
list(APPEND WIN32_TESTS tests/message_socket_test.cpp)
