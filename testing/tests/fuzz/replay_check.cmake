# Runs the replay driver over the clean seeds (it must pass) and over the
# clean seeds with the planted input (it must fail and name that input).
execute_process(COMMAND ${DRIVER} ${CLEAN} RESULT_VARIABLE clean_result OUTPUT_VARIABLE clean_out ERROR_VARIABLE clean_err)
if(NOT clean_result EQUAL 0)
  message(FATAL_ERROR "the clean seeds failed (${clean_result}): ${clean_out}${clean_err}")
endif()
execute_process(COMMAND ${DRIVER} ${CLEAN} ${PLANTED} RESULT_VARIABLE planted_result OUTPUT_VARIABLE planted_out ERROR_VARIABLE planted_err)
if(planted_result EQUAL 0)
  message(FATAL_ERROR "the planted crash went unnoticed: ${planted_out}${planted_err}")
endif()
if(NOT planted_err MATCHES "crash-planted: crashed with signal")
  message(FATAL_ERROR "the report does not name the planted input: ${planted_err}")
endif()
message(STATUS "${planted_err}")
