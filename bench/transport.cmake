# Transport round trips against the test host, beside plain TCP.
if(TARGET wrel AND TARGET testhost)
  vog_benchmark(transport_roundtrip SOURCES transport_roundtrip.cpp LIBS wrel testhost Threads::Threads)
endif()
