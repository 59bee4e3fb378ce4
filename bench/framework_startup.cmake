# The framework's start-up up to the posted log-in, the registry quota test
# included, over a user registry that holds a large set of workspaces.
if(VOG_BENCH AND TARGET MXE AND TARGET Tessaron)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  vog_benchmark(framework_startup SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/framework_startup.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    LIBS MXE Qt6::Widgets win32)
  target_compile_definitions(framework_startup PRIVATE TESSARON_MODULE="$<TARGET_FILE:Tessaron>")
  add_dependencies(framework_startup Tessaron)
endif()
