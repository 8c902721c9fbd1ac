# Races Warm-Up with the autopilot twice with one seed: once headless, once drawn in a window on the GL
# device (offscreen). Drawing must not change the race: both print the same "finished 1 <clock>" line (the
# drawn run prints it the moment player 1 finishes and plays on until its frame limit).
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_CONFIG_HOME} "${RUN_DIR}/drawn-config")
set(ENV{XDG_DATA_HOME} "${RUN_DIR}/drawn-data")
set(ENV{XDG_CACHE_HOME} "${RUN_DIR}/drawn-cache")
execute_process(COMMAND "${QUORBIT}" --headless --practice 1 --autopilot --seed 7
  OUTPUT_VARIABLE headless RESULT_VARIABLE rcHeadless)
execute_process(COMMAND "${QUORBIT}" --windowed --practice 1 --autopilot --seed 7 --frames 4400
  OUTPUT_VARIABLE drawn RESULT_VARIABLE rcDrawn)
if(NOT rcHeadless EQUAL 0 OR NOT rcDrawn EQUAL 0)
  message(FATAL_ERROR "the runs ended with ${rcHeadless} and ${rcDrawn}")
endif()
if(NOT headless MATCHES "^finished 1 [0-9]+\n$")
  message(FATAL_ERROR "the headless run did not finish: '${headless}'")
endif()
string(FIND "${drawn}" "${headless}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the drawn run printed '${drawn}', the headless one '${headless}'")
endif()
message(STATUS "both runs: ${headless}")
