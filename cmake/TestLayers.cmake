# The layer test: each probe (a source of one layer that includes a platform header or a
# header of a layer above, built with that layer's flags) must fail to compile because
# the header is not found, and the include check must pass on the real tree and refuse a
# scratch tree that names the headers a compile would still find under /usr/include or
# by a "../" path.
#
#   cmake -DBUILD_DIR=DIR -DSOURCE_DIR=DIR -DPROBES=target:layer:header,... -P TestLayers.cmake
string(REPLACE "," ";" probes "${PROBES}")
set(failures "")
foreach(probe IN LISTS probes)
  string(REPLACE ":" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 layer)
  list(GET parts 2 header)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${target}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "." "\\." header_pattern "${header}")
  if(result EQUAL 0)
    string(APPEND failures "\n  a ${layer} source including ${header} compiled")
  elseif(NOT out MATCHES "${header_pattern}: No such file or directory|'${header_pattern}' file not found")
    string(APPEND failures "\n  the probe of a ${layer} source including ${header} failed for another reason:\n${out}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${SOURCE_DIR} -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT result EQUAL 0)
  string(APPEND failures "\n  the include check refuses the source tree:\n${out}")
endif()

set(scratch "${BUILD_DIR}/layer_scratch")
file(REMOVE_RECURSE "${scratch}")
file(WRITE "${scratch}/game/ui/Fine.cpp" "#include \"engine/core/World.h\"\n#include <vector>\n// #include <SDL.h> is text\n")
file(WRITE "${scratch}/game/ui/Drawn.cpp" "#include <vector>\n  #  include <GL/gl.h>\n")
file(WRITE "${scratch}/game/Window.h" "#include <SDL2/SDL.h>\n")
file(WRITE "${scratch}/engine/physics/Bodies.h" "#include <bullet/btBulletDynamicsCommon.h>\n")
file(WRITE "${scratch}/engine/platform/Platform.cpp" "#include <SDL.h>\n")  # engine sources may
file(WRITE "${scratch}/game/ui/Climbs.cpp" "#include \"game/ui/Climbs.h\"\n#include \"../../app/App.h\"\n")
file(WRITE "${scratch}/engine/core/Climbs.cpp" "#include <vector>\n#include \"core/../../game/core/Constants.h\"\n")
file(WRITE "${scratch}/app/Fine.cpp" "#include \"app/App.h\"\n#include \"game/core/Constants.h\"\n")
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${scratch} -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE "${scratch}")
string(REGEX MATCHALL "\n  [^\n]*:[0-9]+: #" named "${out}")
foreach(expected "game/ui/Drawn.cpp:2:" "game/Window.h:1:" "engine/physics/Bodies.h:1:" "game/ui/Climbs.cpp:2:"
                 "engine/core/Climbs.cpp:2:")
  if(NOT out MATCHES "${expected}")
    string(APPEND failures "\n  the include check let ${expected} pass:\n${out}")
  endif()
endforeach()
list(LENGTH named count)
if(result EQUAL 0 OR NOT count EQUAL 5)
  string(APPEND failures "\n  the include check should refuse exactly five lines of the scratch tree:\n${out}")
endif()

if(failures)
  message(FATAL_ERROR "layer test failed:${failures}")
endif()
message(STATUS "no layer includes a header of a layer above it or of a platform library it may not see")
