# Races Warm-Up headless with the autopilot while recording its input journal, then replays the journal (its
# own seed, no autopilot steering): the replay prints the recorded run's "finished 1 <clock>" line.
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_CONFIG_HOME} "${RUN_DIR}/replay-config")
set(ENV{XDG_DATA_HOME} "${RUN_DIR}/replay-data")
set(ENV{XDG_CACHE_HOME} "${RUN_DIR}/replay-cache")
set(journal "${RUN_DIR}/warm-up.journal")
file(REMOVE "${journal}")
execute_process(COMMAND "${QUORBIT}" --headless --practice 1 --autopilot --seed 7 --record "${journal}"
  OUTPUT_VARIABLE recorded RESULT_VARIABLE rcRecorded)
execute_process(COMMAND "${QUORBIT}" --headless --practice 1 --replay "${journal}"
  OUTPUT_VARIABLE replayed RESULT_VARIABLE rcReplayed)
if(NOT rcRecorded EQUAL 0 OR NOT rcReplayed EQUAL 0)
  message(FATAL_ERROR "the runs ended with ${rcRecorded} and ${rcReplayed}")
endif()
if(NOT recorded MATCHES "^finished 1 [0-9]+\n$")
  message(FATAL_ERROR "the recorded run did not finish: '${recorded}'")
endif()
if(NOT replayed STREQUAL recorded)
  message(FATAL_ERROR "the replay printed '${replayed}', the recorded run '${recorded}'")
endif()
message(STATUS "both runs: ${recorded}")
