# The published surface of the delivered plugins, as `zel api --json` lists it, against the
# recorded listing: every class, member, declaration, flag and order stays as it is.
# cmake -DZEL=<zel> -DGOLDEN=<recorded json> -DOUT=<file to write> -P CompareApi.cmake
execute_process(COMMAND ${ZEL} api --json OUTPUT_FILE ${OUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zel api --json failed (${status})")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${GOLDEN} ${OUT} RESULT_VARIABLE differs)
if(differs)
  execute_process(COMMAND diff -u ${GOLDEN} ${OUT})
  message(FATAL_ERROR "the plugins' published surface differs from ${GOLDEN} (listing in ${OUT})")
endif()
