# Runs the sanitizer probe with each fault and fails unless the checker ended it with 66: the exit
# code scripts/check_sanitized and scripts/check_tsan give the checkers, which no test expects of a
# process it runs (a runner's refused data file ends with 1, as does a checker left to its own).
# -DPROBE=<program> -DFAULTS=<fault;...>
foreach(fault IN LISTS FAULTS)
  execute_process(COMMAND ${PROBE} ${fault} RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE report)
  if(NOT code EQUAL 66)
    message(FATAL_ERROR "the probe's ${fault} ended with ${code}, not 66: run the tests through "
                        "scripts/check_sanitized or scripts/check_tsan, whose checker options set it\n${report}")
  endif()
endforeach()
