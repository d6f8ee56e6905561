# The game reaches SDL, OpenGL, Bullet, SQLite and fontconfig only through engine
# types, and engine headers do not show them. This fails (naming file and line) when a
# game source or an engine header includes one of their headers, even one a compile
# would find under /usr/include such as <GL/gl.h> or <SDL2/SDL.h>. It also fails on an
# include by a relative path out of the file's folder ("../app/App.h") in engine/, game/
# or app/: the per-layer include folders cannot stop those, as they are found beside
# the including file.
#
#   cmake -DSOURCE_DIR=DIR [-DSTAMP=FILE] -P CheckLayers.cmake
#
# STAMP is written when the check passes, for the build's dependency tracking.
cmake_minimum_required(VERSION 3.22)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: set SOURCE_DIR")
endif()

set(platform_header
    "(SDL2?/|SDL[A-Za-z0-9_]*\\.h|GL/|GLES[0-9]*/|EGL/|KHR/|bullet/|bt[A-Z][A-Za-z0-9]*\\.h|BulletCollision/|BulletDynamics/|LinearMath/|sqlite3\\.h|fontconfig/)")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]${platform_header}")

set(upward_line "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?\\.\\./")

file(GLOB_RECURSE checked "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp" "${SOURCE_DIR}/engine/*.h")
file(GLOB_RECURSE layered "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp" "${SOURCE_DIR}/game/*.h"
     "${SOURCE_DIR}/game/*.cpp" "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
set(found "")
set(upward "")
foreach(file IN LISTS layered)
  file(READ "${file}" text)
  # Most files name neither: they are passed over without the walk line by line.
  set(platform_checked FALSE)
  if(file IN_LIST checked AND text MATCHES "#[ \t]*include[ \t]*[<\"]${platform_header}")
    set(platform_checked TRUE)
  elseif(NOT text MATCHES "#[ \t]*include[ \t]*[<\"][^>\"\n]*\\.\\./")
    continue()
  endif()
  # One list entry a line, so the line number can be reported.
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(platform_checked AND line MATCHES "${include_line}")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${shown}:${number}: ${line}")
    elseif(line MATCHES "${upward_line}")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      string(APPEND upward "\n  ${shown}:${number}: ${line}")
    endif()
  endforeach()
endforeach()

set(problems "")
if(found)
  string(APPEND problems "game/ and engine headers reach platform libraries only through engine types;"
                         " these lines include one directly:${found}\n")
endif()
if(upward)
  string(APPEND problems "includes are written from the source root (\"engine/...\", \"game/...\"),"
                         " so each layer sees only its own and those below; these lines climb out by \"..\":${upward}\n")
endif()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()
