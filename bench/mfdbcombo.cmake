# The data-bound combo box over the provider and the test host: refilling
# its list from a table of 10,000 rows, beside a plain loop over the rowset.
if(VOG_BENCH AND TARGET MFDBCombo AND TARGET Tessaron AND TARGET VogProvider AND TARGET testhost AND TARGET ComWrel)
  vog_benchmark(mfdbcombo_refill SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mfdbcombo_refill.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/account_desk.cpp
    LIBS mfdbcombo_headers tessaron_headers oledb activex mfc testhost win32 Qt6::Widgets Threads::Threads)
  target_compile_definitions(mfdbcombo_refill PRIVATE
    COMWREL_MODULE="$<TARGET_FILE:ComWrel>"
    VOGPROVIDER_MODULE="$<TARGET_FILE:VogProvider>"
    TESSARON_MODULE="$<TARGET_FILE:Tessaron>"
    MFDBCOMBO_MODULE="$<TARGET_FILE:MFDBCombo>")
  add_dependencies(mfdbcombo_refill ComWrel VogProvider Tessaron MFDBCombo wrel_msg)
endif()
