# Log-in to the first table shown: the test host in-process with the demo
# exchange, from the log-in command to the first rows of "VogOrderRep"
# painted in a table view.
include(${CMAKE_CURRENT_LIST_DIR}/support/framework_bench.cmake)
vog_framework_benchmark(framework_first_table ${CMAKE_CURRENT_LIST_DIR}/framework_first_table.cpp)
