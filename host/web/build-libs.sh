#!/usr/bin/env bash
# Builds the C libraries the web build links (SDL2, SDL2_mixer, libpng, zlib, pugixml) with emscripten, from
# Debian's source packages of the same versions the desktop build uses, into a prefix the game's CMake is
# pointed at. Each library is built once: a stamp file marks it done, so a second run (or a run after an
# interrupted one) only does what is missing.
#   host/web/build-libs.sh OUT_DIR     (the prefix ends up in OUT_DIR/prefix)
# VELMORA_JOBS sets the number of parallel compile jobs (default: every core).
set -euo pipefail
out="$(mkdir -p "$1" && cd "$1" && pwd)"
jobs="${VELMORA_JOBS:-$(nproc)}"
prefix="$out/prefix"
src="$out/src"
stamps="$out/stamps"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$src" "$stamps"
export NODE_PATH=/usr/share/nodejs
export EM_FROZEN_CACHE=1

fail() { echo "web libraries: $*" >&2; exit 1; }
command -v emcc >/dev/null || fail "emcc not found (install Debian's emscripten)"
# The versions are those of the Debian packages the desktop build links, so both builds run the same code.
packages=(libsdl2 libsdl2-mixer libpng1.6 zlib pugixml)

# The sources come from apt's deb-src entries. The machine's own apt set-up is left alone: a copy of its
# Debian entries with source types, and lists and caches of its own, all in OUT_DIR/apt.
fetch_sources() {
  [ -f "$stamps/sources" ] && return
  local apt="$out/apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  local machine=/etc/apt/sources.list.d/debian.sources
  [ -f "$machine" ] || fail "no $machine to copy the Debian source entries from"
  sed -E 's/^Types:.*/Types: deb deb-src/' "$machine" >"$apt/sources.list.d/debian-src.sources"
  local opts=(-o "Dir::Etc::SourceParts=$apt/sources.list.d" -o Dir::Etc::SourceList=/dev/null
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
              -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o Debug::NoLocking=1)
  echo "web libraries: fetching the Debian source packages ${packages[*]}"
  apt-get "${opts[@]}" -qq update || fail "apt-get update of the source entries failed (network?)"
  (cd "$src" && apt-get "${opts[@]}" -qq source --download-only "${packages[@]}") \
    || fail "apt-get source failed"
  touch "$stamps/sources"
}

# Unpacks the upstream tarball of a source package (the .orig), leaving Debian's patches aside: the web build
# wants upstream's own sources, and the .orig is what the Debian patches apply to.
unpack() {
  local name="$1" dir="$src/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  local tarball
  tarball=$(ls "$src"/"$name"_*.orig.tar.* 2>/dev/null | head -1)
  [ -n "$tarball" ] || fail "no upstream tarball of $name in $src"
  tar -xf "$tarball" -C "$dir" --strip-components=1
}

build_zlib() {
  [ -f "$stamps/zlib" ] && return
  echo "web libraries: zlib"
  unpack zlib
  # zlib's CMake wants win32/zlib1.rc, which the Debian tarball leaves out; its configure script works.
  (cd "$src/zlib" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
   emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null) || fail "zlib failed"
  touch "$stamps/zlib"
}

cmake_lib() {
  local name="$1"; shift
  local b="$src/$name/build-web"
  mkdir -p "$b"
  (cd "$b" && emcmake cmake .. -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
      -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >/dev/null &&
   emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null) || fail "$name failed"
}

build_png() {
  [ -f "$stamps/libpng" ] && return
  echo "web libraries: libpng"
  unpack libpng1.6
  cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF
  touch "$stamps/libpng"
}

build_pugixml() {
  [ -f "$stamps/pugixml" ] && return
  echo "web libraries: pugixml"
  unpack pugixml
  cmake_lib pugixml -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
  touch "$stamps/pugixml"
}

build_sdl2() {
  [ -f "$stamps/sdl2" ] && return
  echo "web libraries: SDL2 (a few minutes)"
  unpack libsdl2
  cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  touch "$stamps/sdl2"
}

# SDL2_mixer's CMake looks for an SDL2 CMake package the emscripten SDL2 build does not leave in a form it takes,
# so its sources are compiled directly: the mixer core and the codecs it bundles (WAV, dr_mp3, stb_vorbis).
build_mixer() {
  [ -f "$stamps/sdl2_mixer" ] && return
  echo "web libraries: SDL2_mixer"
  unpack libsdl2-mixer
  local m="$src/libsdl2-mixer" objs=() f
  mkdir -p "$m/build-web"
  local sources=(src/mixer.c src/music.c src/effect_position.c src/effect_stereoreverse.c src/effects_internal.c
                 src/utils.c src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/music_wav.c
                 src/codecs/mp3utils.c src/codecs/music_drmp3.c src/codecs/music_ogg_stb.c)
  for f in "${sources[@]}"; do
    [ -f "$m/$f" ] || fail "SDL2_mixer source $f missing"
    local o="$m/build-web/$(basename "$f" .c).o"
    emcc -O2 -c "$m/$f" -o "$o" -I"$m/include" -I"$m/src" -I"$m/src/codecs" -I"$prefix/include/SDL2" \
      -DMUSIC_WAV -DMUSIC_MP3_DRMP3 -DMUSIC_OGG -DOGG_USE_STB || fail "SDL2_mixer: $f failed"
    objs+=("$o")
  done
  rm -f "$prefix/lib/libSDL2_mixer.a"
  emar rcs "$prefix/lib/libSDL2_mixer.a" "${objs[@]}"
  cp "$m/include/SDL_mixer.h" "$prefix/include/SDL2/"
  local version
  version=$(sed -nE 's/^#define SDL_MIXER_(MAJOR|MINOR|PATCH)LEVEL +([0-9]+).*/\2/p' "$m/include/SDL_mixer.h" | paste -sd.)
  cat >"$prefix/lib/pkgconfig/SDL2_mixer.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SDL2_mixer
Description: mixer library for SDL2, built for the web
Version: $version
Requires: sdl2
Libs: -L\${libdir} -lSDL2_mixer
Cflags: -I\${includedir}/SDL2
PC
  touch "$stamps/sdl2_mixer"
}

# nlohmann-json is headers only; the toolchain's find-root keeps CMake out of /usr, so its headers and CMake
# package are copied into the prefix.
copy_json() {
  [ -f "$stamps/json" ] && return
  [ -d /usr/include/nlohmann ] || fail "nlohmann-json3-dev is not installed"
  cp -r /usr/include/nlohmann "$prefix/include/"
  mkdir -p "$prefix/share/cmake"
  local cfg
  cfg=$(dirname "$(ls /usr/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake /usr/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake 2>/dev/null | head -1)")
  [ -d "$cfg" ] || fail "nlohmann-json's CMake package not found"
  rm -rf "$prefix/share/cmake/nlohmann_json" && cp -r "$cfg" "$prefix/share/cmake/nlohmann_json"
  touch "$stamps/json"
}

fetch_sources
build_zlib
build_png
build_pugixml
build_sdl2
build_mixer
copy_json
echo "web libraries: ready in $prefix"
