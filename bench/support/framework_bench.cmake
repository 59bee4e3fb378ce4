# vog_framework_benchmark(<name> <source>): a benchmark of the framework on
# the test host in-process with the demo exchange, the transport's, the
# provider's and the shared control's servers beside it.
function(vog_framework_benchmark name source)
  if(NOT (VOG_BENCH AND TARGET MXE AND TARGET Tessaron AND TARGET VogProvider AND TARGET testhost AND TARGET ComWrel))
    return()
  endif()
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  set(support ${PROJECT_SOURCE_DIR}/bench/support)
  vog_benchmark(${name} SOURCES ${source} ${support}/offscreen_desk.cpp ${support}/exchange_desk.cpp
    LIBS MXE testhost oledb Qt6::Widgets win32)
  target_compile_definitions(${name} PRIVATE
    COMWREL_MODULE="$<TARGET_FILE:ComWrel>"
    VOGPROVIDER_MODULE="$<TARGET_FILE:VogProvider>"
    TESSARON_MODULE="$<TARGET_FILE:Tessaron>"
    TESTHOST_DATA_DIR="$<TARGET_PROPERTY:testhost,SOURCE_DIR>/data")
  add_dependencies(${name} ComWrel VogProvider Tessaron wrel_msg)
endfunction()
