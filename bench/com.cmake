# COM's connection points: one event told to every advised sink.
if(TARGET com)
  vog_benchmark(com_connection SOURCES com_connection.cpp LIBS com)
endif()
