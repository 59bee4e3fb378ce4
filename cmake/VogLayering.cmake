# The dependency order of the components, checked when the tree is
# configured: a target may link only the components its entry allows, so an
# upward link (the transport linking the data provider, a platform layer
# linking the grid) stops the configuration instead of growing unnoticed.
#
# One entry per component: "<targets>:<components it may link>". The first
# target names the component; the others are its parts (the static core a
# server module and its tests share, the object library of a library). The
# transport object's public header is an entry of its own: the provider
# includes it to create the object by class id, without linking it.
# Targets that are not listed (tests, tools, outside libraries) are not
# checked and may link anything. A component added to the tree adds its
# entry here, in the order of ARCHITECTURE.md section 1.
set(VOG_LAYERS
  "win32:"
  "vogmsg:win32"
  "halmek:win32"
  "wrel wrel_objects:halmek win32"
  "wrelmask:wrel halmek win32"
  "com:win32"
  "comwrel_headers:com win32"
  "ComWrel:comwrel_headers com wrel halmek win32"
  "oledb vogoledbsvc:com win32"
  "vogjet vogjet_core:oledb com win32"
  "ado ado_core ado_headers:oledb com win32"
  "VogProvider vogprovider_core:oledb com comwrel_headers vogmsg win32"
  "vogprovider_internal:VogProvider"
  "mfc:com win32"
  "activex:mfc com win32"
  "datalinks:mfc oledb com win32"
  "gridkit:mfc com win32"
  "toolkit:mfc com win32"
  "utilities:mfc com win32"
  "spreadsheet_headers:com win32"
  "spreadsheet spreadsheet_core:spreadsheet_headers com win32"
  "Matrel:spreadsheet_headers activex gridkit toolkit utilities mfc ado oledb com vogmsg win32"
  "Tessaron tessaron_headers:Matrel activex gridkit toolkit utilities mfc ado oledb com vogmsg win32"
  "MFDBCombo mfdbcombo_headers:Tessaron Matrel activex gridkit toolkit utilities mfc ado oledb com vogmsg win32"
  "MFDBLabel:Matrel activex gridkit toolkit utilities mfc ado oledb com vogmsg win32"
  "MXE:Tessaron Matrel activex gridkit toolkit utilities mfc ado oledb com vogmsg win32"
  "tolvqd:MXE Matrel activex gridkit toolkit utilities mfc ado oledb com vogmsg win32"
  "testhost:vogmsg win32")

# The component a target belongs to (empty for an unlisted target), and
# what that component may link.
function(vog_layer_of target component_var allowed_var)
  set(${component_var} "" PARENT_SCOPE)
  set(${allowed_var} "" PARENT_SCOPE)
  foreach(entry IN LISTS VOG_LAYERS)
    string(FIND "${entry}" ":" colon)
    string(SUBSTRING "${entry}" 0 ${colon} members)
    math(EXPR after "${colon} + 1")
    string(SUBSTRING "${entry}" ${after} -1 allowed)
    separate_arguments(members)
    separate_arguments(allowed)
    if(target IN_LIST members)
      list(GET members 0 component)
      set(${component_var} ${component} PARENT_SCOPE)
      set(${allowed_var} ${allowed} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Every link of every listed target in the directories below dir.
function(vog_check_layering dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vog_check_layering(${subdir})
  endforeach()
  foreach(target IN LISTS targets)
    vog_layer_of(${target} component allowed)
    if(NOT component)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${target} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> and similar wrappers name the target inside.
      string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
      vog_layer_of("${link}" linked linked_allowed)
      if(linked AND NOT linked STREQUAL component AND NOT linked IN_LIST allowed)
        message(FATAL_ERROR
          "${target} (${component}) links ${link} (${linked}), which the dependency order does not "
          "allow: ${component} may link only ${allowed}. Reach it through COM by class id, or move "
          "the code down a layer; see VOG_LAYERS in cmake/VogLayering.cmake.")
      endif()
    endforeach()
  endforeach()
endfunction()
