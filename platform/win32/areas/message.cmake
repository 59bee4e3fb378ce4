# Window messages: per-thread queues, the window and class table, timers,
# registered messages and the queue's readiness descriptor.
list(APPEND WIN32_SOURCES src/message_atom.cpp src/message_class.cpp src/message_long.cpp src/message_queue.cpp
  src/message_timer.cpp src/message_tree.cpp src/message_window.cpp)
list(APPEND WIN32_TESTS tests/message_queue_test.cpp tests/message_send_test.cpp
  tests/message_timer_test.cpp tests/message_fd_test.cpp tests/message_window_test.cpp
  tests/message_tree_test.cpp tests/tick_clock_test.cpp)
