# The game reaches SDL, OpenGL, Bullet, SQLite and fontconfig only through engine
# types, and engine headers do not show them. This fails (naming file and line) when a
# game source or an engine header includes one of their headers, even one a compile
# would find under /usr/include such as <GL/gl.h> or <SDL2/SDL.h>.
#
#   cmake -DSOURCE_DIR=DIR [-DSTAMP=FILE] -P CheckLayers.cmake
#
# STAMP is written when the check passes, for the build's dependency tracking.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayers.cmake: set SOURCE_DIR")
endif()

set(platform_header
    "(SDL2?/|SDL[A-Za-z0-9_]*\\.h|GL/|GLES[0-9]*/|EGL/|KHR/|bullet/|bt[A-Z][A-Za-z0-9]*\\.h|BulletCollision/|BulletDynamics/|LinearMath/|sqlite3\\.h|fontconfig/)")
set(include_line "^[ \t]*#[ \t]*include[ \t]*[<\"]${platform_header}")

file(GLOB_RECURSE checked "${SOURCE_DIR}/game/*.h" "${SOURCE_DIR}/game/*.cpp" "${SOURCE_DIR}/engine/*.h")
set(found "")
foreach(file IN LISTS checked)
  file(READ "${file}" text)
  # One list entry a line, so the line number can be reported.
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "${include_line}")
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${shown}:${number}: ${line}")
    endif()
  endforeach()
endforeach()

if(found)
  message(FATAL_ERROR "game/ and engine headers reach platform libraries only through engine types;"
                      " these lines include one directly:${found}")
endif()
if(STAMP)
  file(WRITE "${STAMP}" "")
endif()
