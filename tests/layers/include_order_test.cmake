# Each case writes one source file with one include into a tree of its own and runs the check on it in
# a process of its own (a failing check ends the process), then compares the outcome.
cmake_minimum_required(VERSION 3.25)

if(MODE STREQUAL "check")
  include(${HV_SOURCE_DIR}/cmake/HvLayers.cmake)
  if(EXTRA_LAYER)
    hv_layer(${EXTRA_LAYER} MAY_INCLUDE ${EXTRA_INCLUDES})
  endif()
  hv_check_include_order(${ROOT})
  return()
endif()

set(failures "")
# run(<name> <file> <include> PASS|FAIL [EXTRA_LAYER folder [EXTRA_INCLUDES ...]])
function(run name file include expected)
  cmake_parse_arguments(R "" "EXTRA_LAYER" "EXTRA_INCLUDES" ${ARGN})
  set(root ${WORK}/${name})
  file(REMOVE_RECURSE ${root})
  if(file)
    file(WRITE ${root}/${file} "#include \"${include}\"\n")
  else()
    set(root ${HV_SOURCE_DIR})
  endif()
  string(REPLACE ";" "\\;" includes "${R_EXTRA_INCLUDES}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODE=check -DHV_SOURCE_DIR=${HV_SOURCE_DIR} -DROOT=${root}
                          -DEXTRA_LAYER=${R_EXTRA_LAYER} "-DEXTRA_INCLUDES=${includes}"
                          -P ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(result EQUAL 0)
    set(outcome PASS)
  else()
    set(outcome FAIL)
  endif()
  if(NOT outcome STREQUAL expected)
    set(failures "${failures}\n${name}: expected ${expected}, got ${outcome}:\n${errors}" PARENT_SCOPE)
  elseif(outcome STREQUAL "FAIL" AND file AND NOT errors MATCHES "${file}: \"${include}\"")
    set(failures "${failures}\n${name}: the message does not name ${file} and ${include}:\n${errors}" PARENT_SCOPE)
  endif()
endfunction()

#   name                        file                                include                                    outcome
run(project_tree                ""                                  ""                                         PASS)
run(own_folder                  HvClinetV3.0/transfer/a.cpp         transfer/hv_curl_client.h                  PASS)
run(service_interface_below     HvClinetV3.0/transfer/a.cpp         bridge/services/hv_desktop_services.h      PASS)
run(folder_above                HvClinetV3.0/transfer/a.cpp         shell/hv_client_assembly.h                 FAIL)
run(folder_level                HvClinetV3.0/print/a.h              office/hv_office_text.h                    FAIL)
run(bridge_reaches_services     HvClinetV3.0/bridge/services/a.h    services/hv_local_data.h                   FAIL)
run(nested_row_includes_parent  HvClinetV3.0/office/uno/a.cpp       office/hv_word_automation.h                PASS)
run(parent_includes_nested_row  HvClinetV3.0/office/a.cpp           office/uno/hv_office_suite_servers.h       FAIL)
run(office_under_its_window      HvClinetV3.0/office/a.cpp           document_window/hv_web_browser_gui.h       FAIL)
run(top_level_folder            VkOfficeAgent/main.cpp              shell/hv_clinet_app.h                      FAIL)
run(platform_reaches_common     platform/a.cpp                      common/hv_encoding.h                       FAIL)
run(folder_outside_the_table    HvClinetV3.0/common/a.cpp           gtest/gtest.h                              PASS)
# The table itself: a row may only name rows above it.
run(row_names_a_row_above       ""                                  ""                                         PASS
    EXTRA_LAYER newcomer EXTRA_INCLUDES shell common)
run(row_names_unknown_row       ""                                  ""                                         FAIL
    EXTRA_LAYER newcomer EXTRA_INCLUDES nowhere)

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "every case as expected")
