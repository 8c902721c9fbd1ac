# Runs the headless autopilot tournament twice (fresh user directories each time) and fails unless both
# print the same lines: one per race run ("race N finished <clock>", "race N unfinished", "race N has no
# board") and a last line "tournament <score>", "tournament lost <race>" or "tournament stopped <score>".
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
foreach(run 1 2)
  file(REMOVE_RECURSE "${RUN_DIR}/tournament-${run}")
  set(ENV{XDG_CONFIG_HOME} "${RUN_DIR}/tournament-${run}/config")
  set(ENV{XDG_DATA_HOME} "${RUN_DIR}/tournament-${run}/data")
  set(ENV{XDG_CACHE_HOME} "${RUN_DIR}/tournament-${run}/cache")
  execute_process(COMMAND "${QUORBIT}" --headless --tournament normal --autopilot --seed 5
    OUTPUT_VARIABLE out${run} RESULT_VARIABLE rc${run})
  if(NOT rc${run} EQUAL 0)
    message(FATAL_ERROR "run ${run} ended with ${rc${run}}")
  endif()
endforeach()
if(NOT out1 MATCHES "^race 1 finished [0-9]+\n(race [0-9]+ (finished [0-9]+|unfinished|has no board)\n)*tournament (lost [0-9]+|stopped [0-9]+|[0-9]+)\n$")
  message(FATAL_ERROR "not a tournament report: '${out1}'")
endif()
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "runs differ: '${out1}' and '${out2}'")
endif()
message(STATUS "both runs:\n${out1}")
