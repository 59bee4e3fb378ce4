# Builds and runs the downstream project offline, in one of two ways:
#   MODE=install     installs BUILD_DIR into WORK/prefix and finds the package
#   MODE=subproject  adds SOURCE_DIR to the downstream project as a subdirectory
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
set(project_args -S ${CMAKE_CURRENT_LIST_DIR}/downstream -B ${WORK}/build -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_C_COMPILER=${C_COMPILER})
if(MODE STREQUAL "install")
  run("installing the tree" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK}/prefix)
  run("configuring against the installed package" ${CMAKE_COMMAND} ${project_args}
      -DCMAKE_PREFIX_PATH=${WORK}/prefix)
elseif(MODE STREQUAL "subproject")
  run("configuring with the tree as a subproject" ${CMAKE_COMMAND} ${project_args}
      -DVOG_SOURCE_DIR=${SOURCE_DIR})
else()
  message(FATAL_ERROR "MODE is install or subproject")
endif()
run("building the downstream project" ${CMAKE_COMMAND} --build ${WORK}/build --target downstream -j 3)
run("running the downstream program" ${WORK}/build/downstream)
file(REMOVE_RECURSE ${WORK})
