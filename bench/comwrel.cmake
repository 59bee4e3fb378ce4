# Pages through the transport automation object from the test host on
# loopback: what a page of a table's load waits on outside the provider.
if(VOG_BENCH AND TARGET ComWrel AND TARGET testhost)
  vog_benchmark(comwrel_page SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/comwrel_page.cpp
    LIBS comwrel_headers com win32 testhost Threads::Threads)
  target_compile_definitions(comwrel_page PRIVATE COMWREL_MODULE="$<TARGET_FILE:ComWrel>")
  add_dependencies(comwrel_page ComWrel wrel_msg)
endif()
