# The browser build (emscripten): the libraries come from LOOKOUT_WEB_DEPS, a prefix that
# scripts/web fills from Debian's source packages, under the target names the native build
# gets from pkg-config and the packages' CMake files, so the rest of the build is the same.
if(NOT LOOKOUT_WEB_DEPS)
  message(FATAL_ERROR "The browser build needs LOOKOUT_WEB_DEPS (scripts/web sets it)")
endif()
set(web_lib ${LOOKOUT_WEB_DEPS}/lib)
set(web_include ${LOOKOUT_WEB_DEPS}/include)
# Header-only libraries, each a link to its own include folder.
set(web_headers ${LOOKOUT_WEB_DEPS}/headers)

function(lookout_web_target name)
  cmake_parse_arguments(arg "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(arg_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}")
  endif()
  if(arg_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
  endif()
  if(arg_OPTIONS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
  endif()
endfunction()

# emscripten puts its own old SDL headers on the system include path (include/SDL of its
# sysroot), ahead of any -isystem folder: ours go with -I, which is searched first.
lookout_web_target(PkgConfig::SDL2 INCLUDES ${web_include} LIBS ${web_lib}/libSDL2.a)
set_target_properties(PkgConfig::SDL2 PROPERTIES INTERFACE_COMPILE_OPTIONS "-I${web_include}/SDL2")
lookout_web_target(PkgConfig::BULLET INCLUDES ${web_include}/bullet
  LIBS ${web_lib}/libBulletDynamics.a ${web_lib}/libBulletCollision.a ${web_lib}/libLinearMath.a)
lookout_web_target(SQLite::SQLite3 INCLUDES ${web_include} LIBS ${web_lib}/libsqlite3.a)
lookout_web_target(fmt::fmt INCLUDES ${web_include} LIBS ${web_lib}/libfmt.a)
lookout_web_target(nlohmann_json::nlohmann_json INCLUDES ${web_headers})
lookout_web_target(glm::glm INCLUDES ${web_headers})
lookout_web_target(CLI11::CLI11 INCLUDES ${web_headers})
# No threads in the page (they would need cross-origin isolation headers from the server).
lookout_web_target(Threads::Threads)
lookout_web_target(PkgConfig::SDL2_TTF INCLUDES ${web_include}/SDL2
  LIBS ${web_lib}/libSDL2_ttf.a ${web_lib}/libharfbuzz.a ${web_lib}/libfreetype.a)
lookout_web_target(PkgConfig::SDL2_MIXER INCLUDES ${web_include}/SDL2 LIBS ${web_lib}/libSDL2_mixer.a)
# The font is a file of the page's data at the path the desktop finds it at.
lookout_web_target(PkgConfig::FONTCONFIG)
lookout_web_target(OpenGL::GL OPTIONS -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
set(LOOKOUT_STB_INCLUDE ${web_headers}/stb)
add_compile_definitions(LOOKOUT_NO_FONTCONFIG)
add_compile_options(-fexceptions)

# The page: lookout.js, lookout.wasm and lookout.data (assets at /assets, the font), with
# the store's folder kept in the browser's IndexedDB (app/web/WebFrontend.cpp).
function(lookout_web_page target)
  if(NOT LOOKOUT_WEB_FONT)
    message(FATAL_ERROR "The browser build needs LOOKOUT_WEB_FONT (scripts/web sets it)")
  endif()
  target_link_options(${target} PRIVATE -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXIT_RUNTIME=1 -sENVIRONMENT=web -lidbfs.js --pre-js ${CMAKE_SOURCE_DIR}/app/web/lookout_pre.js
    "-sEXPORTED_RUNTIME_METHODS=['FS','callMain']"
    # SHELL: keeps the option's word with each file (CMake drops repeated words otherwise).
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${LOOKOUT_WEB_FONT}@/usr/share/fonts/truetype/wqy/wqy-microhei.ttc")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${LOOKOUT_WEB_FONT}
    ${CMAKE_SOURCE_DIR}/app/web/lookout_pre.js)
endfunction()
