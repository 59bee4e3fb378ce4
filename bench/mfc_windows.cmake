# The windowing layer with many windows open: the idle pass, the dialog's
# tab walk and one mouse move over a window among many controls.
if(VOG_BENCH AND TARGET mfc)
  vog_benchmark(mfc_windows SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/mfc_windows.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/offscreen_desk.cpp
    LIBS mfc)
endif()
