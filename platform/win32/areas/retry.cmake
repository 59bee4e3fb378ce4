# Repeating system calls that a signal interrupted.
list(APPEND WIN32_TESTS tests/retry_test.cpp)
