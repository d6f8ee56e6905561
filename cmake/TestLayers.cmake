# The layer test: each probe (a game source that includes one platform header, built
# with the game's flags) must fail to compile because the header is not found, and the
# include check must pass on the real tree and refuse a scratch tree that names the
# headers a compile would still find under /usr/include.
#
#   cmake -DBUILD_DIR=DIR -DSOURCE_DIR=DIR -DPROBES=target:header,... -P TestLayers.cmake
string(REPLACE "," ";" probes "${PROBES}")
set(failures "")
foreach(probe IN LISTS probes)
  string(REPLACE ":" ";" parts "${probe}")
  list(GET parts 0 target)
  list(GET parts 1 header)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD_DIR}" --target "${target}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "." "\\." header_pattern "${header}")
  if(result EQUAL 0)
    string(APPEND failures "\n  a game source including <${header}> compiled")
  elseif(NOT out MATCHES "${header_pattern}: No such file or directory|'${header_pattern}' file not found")
    string(APPEND failures "\n  the probe for <${header}> failed for another reason:\n${out}")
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
execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${scratch} -P "${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE "${scratch}")
string(REGEX MATCHALL "\n  [^\n]*:[0-9]+: #" named "${out}")
foreach(expected "game/ui/Drawn.cpp:2:" "game/Window.h:1:" "engine/physics/Bodies.h:1:")
  if(NOT out MATCHES "${expected}")
    string(APPEND failures "\n  the include check let ${expected} pass:\n${out}")
  endif()
endforeach()
list(LENGTH named count)
if(result EQUAL 0 OR NOT count EQUAL 3)
  string(APPEND failures "\n  the include check should refuse exactly three lines of the scratch tree:\n${out}")
endif()

if(failures)
  message(FATAL_ERROR "layer test failed:${failures}")
endif()
message(STATUS "game sources cannot include SDL, OpenGL or Bullet headers")
