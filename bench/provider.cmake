# The data provider's table load from the test host, beside the host's own
# serving rate in the same run.
if(VOG_BENCH AND TARGET vogprovider_core AND TARGET testhost AND TARGET ComWrel)
  vog_benchmark(provider_load SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/provider_load.cpp
    LIBS vogprovider_internal testhost win32 Threads::Threads)
  target_compile_definitions(provider_load PRIVATE COMWREL_MODULE="$<TARGET_FILE:ComWrel>")
  add_dependencies(provider_load ComWrel wrel_msg)
endif()
