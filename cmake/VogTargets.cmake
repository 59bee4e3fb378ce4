include(GenerateExportHeader)
include(GNUInstallDirs)

# Warnings for our own code; generated code may relax them per target.
function(vog_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # GCC 12's optimiser reports overlapping copies inside its own
  # std::string concatenation (a fault of that release, mended in 13), so an
  # optimised build would warn on code that is sound.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Wno-restrict>)
  endif()
endfunction()

# vog_shared_library(<name> [MODULE] [TEST_ONLY] SOURCES ... [PUBLIC_LIBS ...]
#                    [PRIVATE_LIBS ...])
# A shared library with public headers under include/, hidden visibility and
# a generated export header <name>/<name>_export.h with the macro <NAME>_API,
# known to users as vog::<name>. A library gets the project's version and
# ABI version and joins the exported package (headers installed with it); a
# loadable module (a COM server, a plug-in) is installed beside the
# libraries, where registrations and plug-in entries find it. A TEST_ONLY
# one (a server or plug-in made for tests) stays in its folder of the build
# tree, out of the deliverables' lib/, and is never installed.
function(vog_shared_library name)
  cmake_parse_arguments(ARG "MODULE;TEST_ONLY" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_MODULE)
    add_library(${name} MODULE ${ARG_SOURCES})
  else()
    add_library(${name} SHARED ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
  endif()
  add_library(vog::${name} ALIAS ${name})
  string(TOUPPER ${name} upper)
  string(MAKE_C_IDENTIFIER ${upper} upper)
  set(export_dir ${CMAKE_CURRENT_BINARY_DIR}/export)
  generate_export_header(${name}
    BASE_NAME ${upper}
    EXPORT_MACRO_NAME ${upper}_API
    EXPORT_FILE_NAME ${export_dir}/${name}/${name}_export.h)
  target_include_directories(${name}
    PUBLIC
      $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/include>
      $<BUILD_INTERFACE:${export_dir}>
      $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  if(ARG_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS})
  endif()
  if(ARG_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LIBS})
  endif()
  vog_warnings(${name})
  if(ARG_TEST_ONLY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  elseif(ARG_MODULE)
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  else()
    install(TARGETS ${name} EXPORT vogTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
      INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
    vog_install_headers(${export_dir})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include)
      vog_install_headers(${CMAKE_CURRENT_SOURCE_DIR}/include)
    endif()
  endif()
endfunction()

# vog_install_headers(<folder>): the headers under folder, installed with
# the folder's layout (include/<component>/...).
function(vog_install_headers dir)
  install(DIRECTORY ${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
endfunction()

# vog_program(<target>): a program of the installed tree, in bin/.
function(vog_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# vog_test(<name> SOURCES ... LIBS ... [PREFIX <prefix>] [LABELS ...] [NO_MAIN]
#          [PROPERTIES ...] [LAUNCH_ENVIRONMENT <var>=<value>...])
# One GoogleTest executable per component (or per area of a large one). Each
# test is registered as <prefix>.<Suite>.<Test>, the prefix being the name
# without "_tests", so no two executables share a test name; each is labelled
# with the prefix and LABELS (gui: opens windows, host: talks to the test
# host, slow), so "ctest -L <label>" selects an area. LAUNCH_ENVIRONMENT is
# the environment the executable starts in, for the listing of its tests as
# well as for their runs: for libraries whose start-up already reads it.
function(vog_test name)
  cmake_parse_arguments(ARG "NO_MAIN" "PREFIX" "SOURCES;LIBS;LABELS;PROPERTIES;LAUNCH_ENVIRONMENT" ${ARGN})
  if(NOT ARG_PREFIX)
    string(REGEX REPLACE "_tests$" "" ARG_PREFIX ${name})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest ${ARG_LIBS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${ARG_LIBS})
  endif()
  vog_warnings(${name})
  if(ARG_LAUNCH_ENVIRONMENT)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${ARG_LAUNCH_ENVIRONMENT}")
  endif()
  set(sanitizer_env)
  if(VOG_SANITIZE)
    # The address sanitizer's interception of __tls_get_addr misreads the
    # thread-local storage of modules loaded at run time (COM servers), so a
    # test can fail under ctest's environment that passes when run alone.
    set(sanitizer_env ENVIRONMENT "ASAN_OPTIONS=intercept_tls_get_addr=0")
  endif()
  gtest_discover_tests(${name}
    TEST_PREFIX ${ARG_PREFIX}.
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_LIST ${name}_TESTS
    PROPERTIES TIMEOUT 300 ${sanitizer_env} ${ARG_PROPERTIES})
  # The discovery passes its properties on as one flat list, which would
  # split a list of labels; they are set once the tests are known instead.
  set(labels ${ARG_PREFIX} ${ARG_LABELS})
  set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(GENERATE OUTPUT ${labels_file} CONTENT
    "foreach(test IN LISTS ${name}_TESTS)\n  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"${labels}\")\nendforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
endfunction()

# vog_fuzzer(<name> SOURCES ... LIBS ... [SEEDS <folder>...])
# With VOG_FUZZ (clang) a libFuzzer target. Otherwise, with BUILD_TESTING,
# the same sources linked with a replay driver and a test fuzz.<name> that
# runs the empty input and every file of the seed folders through it, each
# in a process of its own. A crash reproducer is kept in the seed folder
# (libFuzzer names it crash-<hash>), so a fixed crash stays fixed.
function(vog_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;SEEDS" ${ARGN})
  if(VOG_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(BUILD_TESTING)
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE vog_fuzz_replay ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
    vog_warnings(${name})
    add_test(NAME fuzz.${name} COMMAND ${name} ${ARG_SEEDS})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endif()
endfunction()

# vog_benchmark(<name> SOURCES ... LIBS ...)
function(vog_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT VOG_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vog_bench_main benchmark::benchmark ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  vog_warnings(${name})
  # The programs that scripts/bench runs, listed in bench/programs.txt.
  set_property(GLOBAL APPEND PROPERTY VOG_BENCHMARKS ${name})
endfunction()

# vog_embed_bitmaps(<source-var> HEADER <bitmaps.h> NAMESPACE <ns> FILES <id>=<file> ...)
# A source, made at build time, that compiles the image files into the
# component as a table of AFX_EMBEDDED_BITMAP that the header declares
# (cmake/embed_bitmaps.cmake); its path goes into <source-var>.
function(vog_embed_bitmaps source_var)
  cmake_parse_arguments(ARG "" "HEADER;NAMESPACE" "FILES" ${ARGN})
  set(output ${CMAKE_CURRENT_BINARY_DIR}/bitmaps.cpp)
  set(inputs ${ARG_FILES})
  list(TRANSFORM inputs REPLACE "^[0-9]+=" "")
  list(JOIN ARG_FILES "," argument)
  set(script ${PROJECT_SOURCE_DIR}/cmake/embed_bitmaps.cmake)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DBITMAPS=${argument} -DHEADER=${ARG_HEADER} -DNAMESPACE=${ARG_NAMESPACE}
            -DOUTPUT=${output} -P ${script}
    DEPENDS ${inputs} ${script}
    COMMENT "Compiling the bitmaps of ${ARG_NAMESPACE}")
  set(${source_var} ${output} PARENT_SCOPE)
endfunction()
