# The plugin packages: each <Name>.xojo_plugin is a ZIP archive holding exactly
#   <Name>/  <Name>/Build Resources/  <Name>/Build Resources/<PLATFORM>/  .../lib<Name>.so
# whose library is the built one byte for byte, and the host loads the three archives into the same
# published surface as the bare libraries.
# cmake -DZEL=<zel> -DPACKAGES=<folder> -DNAMES=A;B;C -DLIBRARIES=<lib folder> -DPLATFORM=<platform>
#       -DGOLDEN=<json> -DWORK=<folder>
#       -P CheckPackages.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(archives "")
foreach(name IN LISTS NAMES)
  set(archive ${PACKAGES}/${name}.xojo_plugin)
  if(NOT EXISTS ${archive})
    message(FATAL_ERROR "no package ${archive}")
  endif()
  file(READ ${archive} magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "504b0304")
    message(FATAL_ERROR "${archive} is not a ZIP archive (starts ${magic})")
  endif()
  set(platform "${name}/Build Resources/${PLATFORM}")
  set(expected "${name}/;${name}/Build Resources/;${platform}/;${platform}/lib${name}.so")
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${archive} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" entries "${listing}")
  if(NOT status EQUAL 0 OR NOT entries STREQUAL expected)
    message(FATAL_ERROR "${archive} lists\n  ${entries}\ninstead of\n  ${expected}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${archive} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/${platform}/lib${name}.so"
    ${LIBRARIES}/lib${name}.so RESULT_VARIABLE differs)
  if(NOT status EQUAL 0 OR differs)
    message(FATAL_ERROR "the library in ${archive} is not the built lib${name}.so")
  endif()
  list(APPEND archives ${archive})
endforeach()

execute_process(COMMAND ${ZEL} api --json ${archives} OUTPUT_VARIABLE api RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zel api --json of the packages failed (${status})")
endif()
foreach(name IN LISTS NAMES)
  string(REPLACE "\"plugin\": \"${name}.xojo_plugin\"" "\"plugin\": \"lib${name}.so\"" api "${api}")
endforeach()
file(WRITE ${WORK}/api.json "${api}")
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GOLDEN} ${WORK}/api.json RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${GOLDEN} ${WORK}/api.json)
  message(FATAL_ERROR "the packages load into another published surface than ${GOLDEN}")
endif()
