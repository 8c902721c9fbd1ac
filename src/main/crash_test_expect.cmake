# Runs the game headless with --crash-test and checks the whole fault path: the process ends with
# 128 + SIGSEGV, one report file in the user data directory holds every element in order, and the report
# process has written the report's lines to standard error.
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
set(ENV{XDG_CONFIG_HOME} "${RUN_DIR}/crash-config")
set(ENV{XDG_DATA_HOME} "${RUN_DIR}/crash-data")
set(ENV{XDG_CACHE_HOME} "${RUN_DIR}/crash-cache")
set(report_dir "${RUN_DIR}/crash-data/quorbit/crash")
file(REMOVE_RECURSE "${report_dir}")
execute_process(COMMAND "${QUORBIT}" --headless --crash-test OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 139)
  message(FATAL_ERROR "exit code ${rc}, not 139\n${out}${err}")
endif()
file(GLOB reports "${report_dir}/crash-*.txt")
list(LENGTH reports count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${count} report files in ${report_dir}\n${err}")
endif()
file(READ "${reports}" report)
set(hex4 "[0-9A-F][0-9A-F][0-9A-F][0-9A-F]")
set(text "[^<]+")
set(version "(\\(not found\\)|[0-9.]*)")
set(expected "^<MODULE>/${text}/quorbit</MODULE><CRASH_ADDRESS>${hex4}:${hex4}${hex4}</CRASH_ADDRESS>"
  "<PRODUCT>Quorbit</PRODUCT><VERSION>${text}</VERSION><RUNTIME>[0-9][0-9]+:[0-5][0-9]:[0-5][0-9]</RUNTIME>"
  "<FULLSCREEN>(true|false)</FULLSCREEN><DXDISPLAY>(D3DFMT_[A-Z0-9]+|\\(unknown\\))</DXDISPLAY>"
  "<RESOLUTION>[0-9]+ x [0-9]+ : (16|32)</RESOLUTION><SAFEMODE>(true|false)</SAFEMODE>"
  "<OS>${text} - Build ${text}</OS><DDRAW>${version}</DDRAW><D3D8>${version}</D3D8><D3D9>${version}</D3D9>"
  "<DSOUND>${version}</DSOUND><CURRENTOBJECT>Crash Test</CURRENTOBJECT><CURRENTOPERATION>Update</CURRENTOPERATION>"
  "<EXTENDED_INFO>${text}</EXTENDED_INFO>$")
string(JOIN "" expected ${expected})
if(NOT report MATCHES "${expected}")
  message(FATAL_ERROR "the report does not hold every element in order:\n${report}")
endif()
if(report MATCHES "<CRASH_ADDRESS>0000:")
  message(FATAL_ERROR "the fault lies in no section of the program:\n${report}")
endif()
if(NOT err MATCHES "Quorbit - Unexpected Error\nMODULE: /[^\n]*quorbit\r?\nCRASH_ADDRESS: .*EXTENDED_INFO: .*The report is kept in ${report_dir}/crash-")
  message(FATAL_ERROR "standard error does not show the report:\n${err}")
endif()
