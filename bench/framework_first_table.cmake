# Log-in to the first table shown: the test host in-process with the demo
# exchange, from the log-in command to the first rows of "VogOrderRep"
# painted in a table view.
if(VOG_BENCH AND TARGET MXE AND TARGET Tessaron AND TARGET VogProvider AND TARGET testhost AND TARGET ComWrel)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  vog_benchmark(framework_first_table SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/framework_first_table.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    LIBS MXE testhost oledb Qt6::Widgets win32)
  target_compile_definitions(framework_first_table PRIVATE
    COMWREL_MODULE="$<TARGET_FILE:ComWrel>"
    VOGPROVIDER_MODULE="$<TARGET_FILE:VogProvider>"
    TESSARON_MODULE="$<TARGET_FILE:Tessaron>"
    TESTHOST_DATA_DIR="$<TARGET_PROPERTY:testhost,SOURCE_DIR>/data")
  add_dependencies(framework_first_table ComWrel VogProvider Tessaron wrel_msg)
endif()
