# Opening a workspace of ten grid windows: the test host in-process with the
# demo exchange, from the open to the rows of every window.
include(${CMAKE_CURRENT_LIST_DIR}/support/framework_bench.cmake)
vog_framework_benchmark(framework_workspace ${CMAKE_CURRENT_LIST_DIR}/framework_workspace.cpp)
