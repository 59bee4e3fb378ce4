# The test host serving one client the load of a 100,000-row table, page by
# page over the transport on loopback.
if(TARGET wrel AND TARGET testhost)
  vog_benchmark(testhost_tables SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/testhost_tables.cpp LIBS testhost wrel vogmsg)
endif()
