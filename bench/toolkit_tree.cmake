# The persistent tree: a workspace of 5,000 values saved and loaded through
# the registry strategy, beside the same values written one by one.
if(VOG_BENCH AND TARGET toolkit)
  vog_benchmark(toolkit_tree SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/toolkit_tree.cpp LIBS toolkit win32)
endif()
