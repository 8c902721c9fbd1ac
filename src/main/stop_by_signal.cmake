# Starts the game headless with no frame limit (a run that never ends by itself), sends it SIGNAL after two
# seconds, and fails unless it ends with exit code 0 and has saved its settings. A run that ignores the
# signal is killed ten seconds later and fails.
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(config "${RUN_DIR}/signal-${SIGNAL}-config")
file(REMOVE_RECURSE "${config}")
set(ENV{XDG_CONFIG_HOME} "${config}")
set(ENV{XDG_DATA_HOME} "${RUN_DIR}/signal-${SIGNAL}-data")
set(ENV{XDG_CACHE_HOME} "${RUN_DIR}/signal-${SIGNAL}-cache")
execute_process(COMMAND timeout --preserve-status -k 10 -s ${SIGNAL} 2 "${QUORBIT}" --headless
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "SIG${SIGNAL}: exit code ${rc}\n${out}${err}")
endif()
if(NOT EXISTS "${config}/quorbit/Velmora.Nibbly Pets.settings")
  message(FATAL_ERROR "SIG${SIGNAL}: no settings saved\n${out}${err}")
endif()
