# quorbit_layer(NAME DEPS <lower layers...> LIBS <external targets...>)
#
# Makes the library quorbit_<NAME> from every .cpp below the calling folder.
# Each layer gets its own include view: a directory holding links to its own
# folder and to the folders of the layers it depends on (transitively), and
# nothing else. Code includes "layer/header.h"; including a layer that is not
# below it fails with "file not found", so the layering is enforced by the
# compiler and not by review.
set(QUORBIT_SOURCE_ROOT "${CMAKE_SOURCE_DIR}/src" CACHE INTERNAL "")

function(quorbit_layer NAME)
  cmake_parse_arguments(ARG "" "" "DEPS;LIBS" ${ARGN})
  set(visible ${NAME})
  foreach(dep IN LISTS ARG_DEPS)
    get_property(dep_visible GLOBAL PROPERTY QUORBIT_LAYER_VIEW_${dep})
    list(APPEND visible ${dep} ${dep_visible})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY QUORBIT_LAYER_VIEW_${NAME} "${visible}")

  set(view "${CMAKE_BINARY_DIR}/layer-views/${NAME}")
  file(MAKE_DIRECTORY "${view}")
  foreach(layer IN LISTS visible)
    if(NOT EXISTS "${view}/${layer}")
      file(CREATE_LINK "${QUORBIT_SOURCE_ROOT}/${layer}" "${view}/${layer}" SYMBOLIC)
    endif()
  endforeach()

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(target quorbit_${NAME})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${view}")
    foreach(dep IN LISTS ARG_DEPS)
      target_link_libraries(${target} PUBLIC quorbit_${dep})
    endforeach()
    target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${view}")
    foreach(dep IN LISTS ARG_DEPS)
      target_link_libraries(${target} INTERFACE quorbit_${dep})
    endforeach()
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# quorbit_layer_view(TARGET LAYER): give TARGET (a test, tool or benchmark)
# the include view of LAYER.
function(quorbit_layer_view TARGET LAYER)
  target_include_directories(${TARGET} PRIVATE "${CMAKE_BINARY_DIR}/layer-views/${LAYER}")
endfunction()
