# Configures the small tree twice: as it is (it must configure) and with the
# planted upward link (the check must refuse it, naming the link).
set(tree ${CMAKE_CURRENT_LIST_DIR})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK}/clean -DVOG_CMAKE_DIR=${VOG_CMAKE_DIR}
  RESULT_VARIABLE clean_result OUTPUT_VARIABLE clean_out ERROR_VARIABLE clean_err)
if(NOT clean_result EQUAL 0)
  message(FATAL_ERROR "the tree without an upward link was refused: ${clean_err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK}/planted -DVOG_CMAKE_DIR=${VOG_CMAKE_DIR}
  -DPLANT_UPWARD_LINK=ON
  RESULT_VARIABLE planted_result OUTPUT_VARIABLE planted_out ERROR_VARIABLE planted_err)
if(planted_result EQUAL 0)
  message(FATAL_ERROR "the planted upward link was not refused: ${planted_out}")
endif()
string(REGEX REPLACE "[ \n]+" " " planted_err "${planted_err}")
if(NOT planted_err MATCHES "wrel \\(wrel\\) links VogProvider \\(VogProvider\\), which the dependency order does not allow")
  message(FATAL_ERROR "the refusal does not name the upward link: ${planted_err}")
endif()
file(REMOVE_RECURSE ${WORK})
