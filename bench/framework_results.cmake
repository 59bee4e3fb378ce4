# Results appended to the Output window's full Results page.
if(VOG_BENCH AND TARGET MXE)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  vog_benchmark(framework_results SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/framework_results.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    LIBS MXE Qt6::Widgets)
endif()
