# The libraries the browser build links, built with emscripten from Debian's source
# packages of the versions this machine has (sourced by scripts/web, which sets jobs,
# prefix and work). This file is part of the cache key: a change here builds them anew.
#
# Each entry: source package, the binary package whose version picks the source.
web_sources=(
  "libsdl2 libsdl2-dev"
  "freetype libfreetype-dev"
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

# CMake for emscripten, installing into the prefix.
web_cmake() {
  local src=$1 bld=$2
  shift 2
  emcmake cmake -S "$src" -B "$bld" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_CXX_FLAGS="-O2 -fexceptions" "$@" >"$bld.configure.log" 2>&1 ||
    { tail -n 30 "$bld.configure.log"; return 1; }
  cmake --build "$bld" --parallel "$jobs" >"$bld.build.log" 2>&1 || { tail -n 30 "$bld.build.log"; return 1; }
  cmake --install "$bld" >>"$bld.build.log" 2>&1
}

web_build_dep() {
  local src=$1 dir=$2 b=$work/build-$1
  echo "web: building $src"
  case $src in
    libsdl2)
      web_cmake "$dir" "$b" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF ;;
    freetype)
      web_cmake "$dir" "$b" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    libsdl2-ttf)
      web_cmake "$dir" "$b" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
        -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" ;;
    libsdl2-mixer)
      # The game's sounds are WAV files, which the library reads by itself.
      web_cmake "$dir" "$b" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
        -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON ;;
    bullet)
      web_cmake "$dir" "$b" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
        -DINSTALL_LIBS=ON -DUSE_GRAPHICAL_BENCHMARK=OFF ;;
    fmtlib)
      web_cmake "$dir" "$b" -DFMT_TEST=OFF -DFMT_DOC=OFF ;;
    sqlite3)
      # The single-file form is made by the source tree's own tools (natively, with tclsh),
      # then compiled for the browser; the store keeps no other process out, so no locks.
      mkdir -p "$b"
      (cd "$b" && "$dir/configure" >configure.log 2>&1 && make -j"$jobs" sqlite3.c >make.log 2>&1) ||
        { tail -n 30 "$b/make.log" "$b/configure.log" 2>/dev/null; return 1; }
      emcc -O2 -c "$b/sqlite3.c" -o "$b/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 \
        -DSQLITE_DEFAULT_MEMSTATUS=0
      emar rcs "$prefix/lib/libsqlite3.a" "$b/sqlite3.o"
      cp "$b/sqlite3.h" "$b/sqlite3ext.h" "$prefix/include/" ;;
  esac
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
  local entry src bin ver
  # Fetch all first (one short network step), then build.
  for entry in "${web_sources[@]}"; do
    read -r src bin <<<"$entry"
    ver=$(web_package_version "$bin")
    (cd "$work" && apt-get source -q --download-only "$src=$ver" >/dev/null 2>&1) ||
      { echo "web: apt-get source $src=$ver failed" >&2; return 1; }
    (cd "$work" && dpkg-source -q -x --skip-debianization "${src}_${ver#*:}.dsc" "src-$src" >/dev/null 2>&1) ||
      { echo "web: unpacking $src failed" >&2; return 1; }
  done
  # Two waves of builds side by side (their configure steps run one check at a time):
  # the ones that need nothing, then the two that need SDL (and freetype).
  local wave pids pid failed=0
  # Each build of a wave takes half the jobs: their compiles seldom overlap.
  local jobs=$(((jobs + 1) / 2))
  for wave in "libsdl2 freetype bullet fmtlib sqlite3" "libsdl2-ttf libsdl2-mixer"; do
    pids=()
    for src in $wave; do
      web_build_dep "$src" "$work/src-$src" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    [ "$failed" -eq 0 ] || { echo "web: a library did not build (logs in $work)" >&2; return 1; }
  done
  rm -rf "$work"
  touch "$prefix/.done"
}
