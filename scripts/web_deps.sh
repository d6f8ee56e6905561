# The libraries the browser build links, built with emscripten from Debian's source
# packages of the versions this machine has (sourced by scripts/web, which sets jobs,
# prefix and work). This file is part of the cache key: a change here builds them anew.
#
# Each entry: source package, the binary package whose version picks the source.
web_sources=(
  "libsdl2 libsdl2-dev"
  "freetype libfreetype-dev"
  "harfbuzz libharfbuzz0b"
  "libsdl2-ttf libsdl2-ttf-dev"
  "libsdl2-mixer libsdl2-mixer-dev"
  "bullet libbullet-dev"
  "fmtlib libfmt-dev"
  "sqlite3 libsqlite3-dev"
)
# Header-only libraries: their include folders, linked one by one into a folder of our own
# (the system include folder itself would bring the host's C library headers).
web_headers=(/usr/include/nlohmann /usr/include/glm /usr/include/CLI /usr/include/stb /usr/include/fast_float)

# The source version of a binary package: the installed one, else the one apt would install.
web_package_version() {
  local v
  v=$(dpkg-query -W -f='${source:Version}\n' "$1" 2>/dev/null | head -n1 || true)
  [ -n "$v" ] || v=$(apt-cache policy "$1" | sed -n 's/^ *Candidate: //p')
  echo "$v"
}

# Lines "source=version", the emscripten version last.
web_dep_versions() {
  local entry src bin
  for entry in "${web_sources[@]}"; do
    read -r src bin <<<"$entry"
    echo "$src=$(web_package_version "$bin")"
  done
  echo "emscripten=$(web_package_version emscripten)"
}

# apt-get source needs deb-src entries; they are derived from the deb entries this machine
# already has (same mirrors, suites and keys), in a file of their own.
web_ensure_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'; then return 0; fi
  local out=/etc/apt/sources.list.d/lookout-web-src.sources f
  : >"$out.tmp"
  : >"$out.list-part"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    [ "$f" = "$out" ] && continue
    # Stanzas whose Types hold deb, with deb-src instead.
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*(^| )deb( |\n|$)/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$out.tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f" >>"$out.list-part"
  done
  if [ -s "$out.tmp" ]; then
    mv "$out.tmp" "$out"
  else
    rm -f "$out.tmp"
  fi
  if [ -s "$out.list-part" ]; then
    mv "$out.list-part" /etc/apt/sources.list.d/lookout-web-src.list
  else
    rm -f "$out.list-part"
  fi
  apt-get update -q >/dev/null
}

# CMake for emscripten, installing into the prefix (for FreeType: few configure checks).
web_cmake() {
  local src=$1 bld=$2
  shift 2
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release "${web_launcher[@]}" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="-fexceptions" "$@" >"$bld.configure.log" 2>&1 ||
    { tail -n 30 "$bld.configure.log"; return 1; }
  cmake --build "$bld" --parallel "$jobs" >"$bld.build.log" 2>&1 || { tail -n 30 "$bld.build.log"; return 1; }
  cmake --install "$bld" >>"$bld.build.log" 2>&1
}

# Compiles the sources named on standard input (paths from the current folder) with the
# given flags, $jobs at a time, into the archive $1. For libraries whose CMake configure
# (a hundred checks, each a compile and a link with emcc) takes longer than their build:
# emscripten is one known platform, for which they ship a fixed configuration.
web_archive() {
  local lib=$1 objs=$work/objs-$(basename "$1" .a)
  shift
  mkdir -p "$objs"
  WEB_CC="${web_cc[*]}" WEB_FLAGS="$*" WEB_OBJS=$objs xargs -d '\n' -n 4 -P "$jobs" sh -c '
    for f; do
      $WEB_CC $WEB_FLAGS -c "$f" -o "$WEB_OBJS/$(echo "$f" | tr / _).o" || exit 255
    done' sh
  rm -f "$lib"
  emar rcs "$lib" "$objs"/*.o
}

web_build_dep() {
  local src=$1 dir=$2 b=$work/build-$1 started=$SECONDS
  echo "web: building $src"
  mkdir -p "$b"
  case $src in
    libsdl2)
      # The source's own configuration for emscripten (include/SDL_config_emscripten.h,
      # which SDL_config.h picks) with the drivers it names: the browser's audio, video,
      # gamepads, locale and links; no threads.
      (cd "$dir" && ls src/*.c \
        src/{atomic,audio,cpuinfo,dynapi,events,file,haptic,hidapi,joystick,libm,locale,misc}/*.c \
        src/{power,render,sensor,stdlib,thread,timer,video}/*.c \
        src/audio/{disk,dummy,emscripten}/*.c src/filesystem/emscripten/*.c src/haptic/dummy/*.c \
        src/joystick/emscripten/*.c src/loadso/dlopen/*.c src/locale/emscripten/*.c \
        src/misc/emscripten/*.c src/power/emscripten/*.c src/render/{software,opengles2}/*.c \
        src/sensor/dummy/*.c src/thread/generic/*.c src/timer/unix/*.c \
        src/video/{emscripten,yuv2rgb}/*.c |
        web_archive "$prefix/lib/libSDL2.a" -O2 -DNDEBUG -Iinclude) || return 1
      mkdir -p "$prefix/include/SDL2"
      cp "$dir"/include/*.h "$prefix/include/SDL2/" ;;
    freetype)
      web_cmake "$dir" "$b" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    harfbuzz)
      # The single-file form the source ships, with FreeType's font functions and no
      # threads: the desktop's SDL_ttf lays text out with it, and so must the page's, or
      # bold words come out wider.
      (cd "$dir/src" && echo harfbuzz.cc | web_archive "$prefix/lib/libharfbuzz.a" -O2 -DNDEBUG -DHAVE_FREETYPE=1 \
        -DHB_NO_MT -fno-exceptions -fno-rtti -I"$prefix/include/freetype2") || return 1
      mkdir -p "$prefix/include/harfbuzz"
      cp "$dir"/src/hb*.h "$prefix/include/harfbuzz/" ;;
    libsdl2-ttf)
      local version
      version=$(sed -n 's/^set(\(MAJOR\|MINOR\|MICRO\)_VERSION \([0-9]*\))/-DSDL_BUILD_\1_VERSION=\2/p' "$dir/CMakeLists.txt")
      # shellcheck disable=SC2086
      (cd "$dir" && echo SDL_ttf.c | web_archive "$prefix/lib/libSDL2_ttf.a" -O2 -DNDEBUG -DBUILD_SDL \
        $version -DTTF_USE_HARFBUZZ=1 -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
        -I"$prefix/include/harfbuzz") || return 1
      cp "$dir/SDL_ttf.h" "$prefix/include/SDL2/" ;;
    libsdl2-mixer)
      # The game's sounds are WAV files, which the library reads by itself; every other
      # codec's source compiles to nothing without its MUSIC_ definition.
      local version
      version=$(sed -n 's/^set(\(MAJOR\|MINOR\|MICRO\)_VERSION \([0-9]*\))/-DSDL_BUILD_\1_VERSION=\2/p' "$dir/CMakeLists.txt")
      # shellcheck disable=SC2086
      (cd "$dir" && ls src/*.c src/codecs/{load_aiff,load_voc,music_wav,mp3utils}.c |
        web_archive "$prefix/lib/libSDL2_mixer.a" -O2 -DNDEBUG -DBUILD_SDL $version -DMUSIC_WAV \
          -Isrc -Isrc/codecs -Iinclude -I"$prefix/include/SDL2") || return 1
      cp "$dir/include/SDL_mixer.h" "$prefix/include/SDL2/" ;;
    bullet)
      # Only the three libraries the game links, with the definitions Bullet's CMake gives them.
      (cd "$dir/src" && find LinearMath BulletCollision BulletDynamics -name '*.cpp' | sort |
        web_archive "$b/libBullet.a" -O2 -DNDEBUG -fexceptions -I. -DSKIP_SOFT_BODY_MULTI_BODY_DYNAMICS_WORLD \
          -DNO_OPENGL3) || return 1
      local part
      for part in LinearMath BulletCollision BulletDynamics; do
        rm -f "$prefix/lib/lib$part.a"
        emar rcs "$prefix/lib/lib$part.a" "$work/objs-libBullet/$part"_*.o
      done
      mkdir -p "$prefix/include/bullet"
      (cd "$dir/src" && find . -maxdepth 1 -name '*.h' -exec cp {} "$prefix/include/bullet/" \; &&
        find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$prefix/include/bullet/" \;) ;;
    fmtlib)
      # One source (the os.cc part is files and processes, which the game takes elsewhere).
      (cd "$dir" && echo src/format.cc | web_archive "$prefix/lib/libfmt.a" -O2 -DNDEBUG -fexceptions -Iinclude) ||
        return 1
      cp -r "$dir/include/fmt" "$prefix/include/" ;;
    sqlite3)
      # The single-file form is made by the source tree's own tools (natively, with tclsh,
      # and without its configure step), then compiled for the browser; the store keeps no
      # other process out, so no locks. -Os: half the size, and the store is no hot path.
      (cd "$b" && make -f "$dir/Makefile.linux-gcc" TOP="$dir" BCC="cc -O0" TCC="cc -O0" TCL_FLAGS= LIBTCL= \
        sqlite3.c >make.log 2>&1) || { tail -n 30 "$b/make.log"; return 1; }
      echo "$b/sqlite3.c" | web_archive "$prefix/lib/libsqlite3.a" -Os -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_MEMSTATUS=0 || return 1
      cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/" ;;
  esac
  echo "web: $src built in $((SECONDS - started)) s"
}

# Builds everything into $prefix unless a finished build of the same key is there.
web_build_deps() {
  if [ -e "$prefix/.done" ]; then return 0; fi
  web_ensure_deb_src
  rm -rf "$prefix" "$work"
  mkdir -p "$prefix/include" "$prefix/lib" "$prefix/headers" "$work"
  local h
  for h in "${web_headers[@]}"; do ln -s "$h" "$prefix/headers/$(basename "$h")"; done
  # The OpenGL entry points' types, alone: emscripten has a GL/ folder of its own.
  mkdir -p "$prefix/headers/GL"
  ln -s /usr/include/GL/glcorearb.h "$prefix/headers/GL/glcorearb.h"
  local entry src bin ver fetched=$SECONDS
  # Fetch all first (one short network step), then build.
  for entry in "${web_sources[@]}"; do
    read -r src bin <<<"$entry"
    ver=$(web_package_version "$bin")
    (cd "$work" && apt-get source -q --download-only "$src=$ver" >/dev/null 2>&1) ||
      { echo "web: apt-get source $src=$ver failed" >&2; return 1; }
    (cd "$work" && dpkg-source -q -x --skip-debianization "${src}_${ver#*:}.dsc" "src-$src" >/dev/null 2>&1) ||
      { echo "web: unpacking $src failed" >&2; return 1; }
  done
  echo "web: sources fetched and unpacked in $((SECONDS - fetched)) s"
  # ccache keeps the objects of a rebuilt prefix (a new recipe, a new package version).
  web_cc=(emcc)
  web_launcher=()
  if command -v ccache >/dev/null; then
    web_cc=(ccache emcc)
    web_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  # FreeType's CMake build (its configure runs one check at a time) and the single-file
  # builds (one long compile each) run beside the rest, which compiles with every job in
  # turn: SDL, Bullet, what needs only SDL, then what also needs FreeType and HarfBuzz.
  local pid failed=0 pids=()
  local half=$(((jobs + 1) / 2))
  { jobs=$half web_build_dep freetype "$work/src-freetype" && web_build_dep harfbuzz "$work/src-harfbuzz"; } &
  pids+=($!)
  for src in fmtlib sqlite3; do
    jobs=$half web_build_dep "$src" "$work/src-$src" &
    pids+=($!)
  done
  local fonts_pid=${pids[0]}
  { web_build_dep libsdl2 "$work/src-libsdl2" && web_build_dep bullet "$work/src-bullet" &&
    web_build_dep libsdl2-mixer "$work/src-libsdl2-mixer" &&
    wait "$fonts_pid" && web_build_dep libsdl2-ttf "$work/src-libsdl2-ttf"; } || failed=1
  for pid in "${pids[@]:1}"; do wait "$pid" || failed=1; done
  [ "$failed" -eq 0 ] || { echo "web: a library did not build (logs in $work)" >&2; return 1; }
  rm -rf "$work"
  touch "$prefix/.done"
}
