# The shared data-source control over the provider and the test host: Find
# by key and Value reads on a table of 100,000 rows.
if(VOG_BENCH AND TARGET Tessaron AND TARGET VogProvider AND TARGET testhost AND TARGET ComWrel)
  vog_benchmark(tessaron_find SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tessaron_find.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/account_desk.cpp
    LIBS tessaron_headers oledb testhost win32 Threads::Threads)
  target_compile_definitions(tessaron_find PRIVATE
    COMWREL_MODULE="$<TARGET_FILE:ComWrel>"
    VOGPROVIDER_MODULE="$<TARGET_FILE:VogProvider>"
    TESSARON_MODULE="$<TARGET_FILE:Tessaron>")
  add_dependencies(tessaron_find ComWrel VogProvider Tessaron wrel_msg)
endif()
