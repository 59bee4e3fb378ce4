# Window messages: posting through one queue, round trips of cross-thread sends.
vog_benchmark(messages_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/messages.cpp LIBS win32 Threads::Threads)
