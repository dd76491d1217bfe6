#!/usr/bin/env bash
# The browser build's toolchain and libraries, all from Debian.
#
# Installs the browser compiler, the browser and what drives it when any is
# missing (as root; otherwise prints the one apt-get line), then builds SDL2,
# SDL2_image, SDL2_mixer, SDL2_ttf (the desktop notes draw with it), freetype,
# libpng (the engine reads pictures with it), zlib and tinyxml2 from their Debian source packages
# with that compiler, once, into a cache folder outside the clone keyed by
# the compiler's and the sources' versions:
#   ${MB_WEB_CACHE:-~/.cache/mombaby-web}/<key>/prefix
# Prints that prefix on stdout (everything else goes to stderr).
# Usage: web-deps.sh [--check]   --check: exit 1 (quietly) when the toolchain
#                                 is not installed, installing nothing.
set -euo pipefail
PACKAGES=(emscripten chromium dpkg-dev cmake make pkg-config nlohmann-json3-dev)
# Node and npm: Debian's, unless a node with npm is already there.
command -v node >/dev/null && command -v npm >/dev/null || PACKAGES+=(nodejs npm)
SOURCES=(libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf freetype libpng1.6 zlib tinyxml2)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${1:-}" = "--check" ]; then
  [ ${#missing[@]} -eq 0 ] && exit 0 || exit 1
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "web-deps: installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >&2
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "web-deps: missing Debian packages; run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
fi

# The compiler's JavaScript tools look for their node modules (acorn) where
# Debian puts them, which a node from elsewhere does not search.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# Source packages need a deb-src line for the suites already in use.
have_sources() { apt-cache showsrc "${SOURCES[0]}" 2>/dev/null | grep -q '^Version:'; }
if ! have_sources; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "web-deps: no deb-src entry for apt; add 'Types: deb deb-src' to /etc/apt/sources.list.d/debian.sources" >&2
    exit 1
  fi
  list=/etc/apt/sources.list.d/debian.sources
  if [ -f "$list" ] && ! grep -q 'deb-src' "$list"; then
    echo "web-deps: adding deb-src entries beside $list's" >&2
    sed 's/^Types: deb$/Types: deb-src/' "$list" >/etc/apt/sources.list.d/mombaby-web-src.sources
  elif [ -f /etc/apt/sources.list ] && ! grep -q '^deb-src' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/mombaby-web-src.list
  fi
  apt-get update -qq >&2
  have_sources || { echo "web-deps: apt still finds no source packages" >&2; exit 1; }
fi

emver=$(dpkg-query -W -f='${Version}' emscripten)
key="em-$emver"
declare -A version
for s in "${SOURCES[@]}"; do
  version[$s]=$(apt-cache showsrc "$s" | sed -n 's/^Version: //p' | head -1)
  key+="_$s-${version[$s]}"
done
cache=${MB_WEB_CACHE:-$HOME/.cache/mombaby-web}
# The folder is named by a hash of the versions; versions.txt in it spells them out.
base="$cache/$(echo "$key" | sha1sum | cut -c1-12)"
prefix="$base/prefix"
# The JSON library is headers only: Debian's, beside the others (the browser
# build must not see /usr/include).
if [ -d "$prefix/include" ] && [ ! -d "$prefix/include/nlohmann" ]; then cp -r /usr/include/nlohmann "$prefix/include/"; fi
if [ -f "$base/done" ]; then
  echo "$prefix"
  exit 0
fi

jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p "$base/src" "$prefix"
echo "$key" | tr '_' '\n' >"$base/versions.txt"
log="$base/build.log"
echo "web-deps: building the browser libraries once into $base (log: $log)" >&2
started=$(date +%s)
cd "$base/src"
for s in "${SOURCES[@]}"; do
  [ -f ".got-$s" ] && continue
  (apt-get source -qq "$s=${version[$s]}" >>"$log" 2>&1) || { echo "web-deps: apt-get source $s failed (see $log)" >&2; exit 1; }
  touch ".got-$s"
done
srcdir() { find "$base/src" -maxdepth 1 -mindepth 1 -type d -iname "$1" | head -1; }

# One CMake project, configured for the browser and installed into the prefix.
cmake_lib() {
  local name=$1 dir=$2; shift 2
  echo "web-deps:   $name" >&2
  rm -rf "$base/build-$name"
  emcmake cmake -S "$dir" -B "$base/build-$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >>"$log" 2>&1 &&
    cmake --build "$base/build-$name" -j "$jobs" >>"$log" 2>&1 &&
    cmake --install "$base/build-$name" >>"$log" 2>&1 || {
    echo "web-deps: building $name failed; the end of $log:" >&2
    tail -20 "$log" >&2
    exit 1
  }
}

# zlib's own CMake file wants Windows resources; its configure script does not.
echo "web-deps:   zlib" >&2
(cd "$(srcdir 'zlib-*')" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" install) \
  >>"$log" 2>&1 || { echo "web-deps: building zlib failed; the end of $log:" >&2; tail -20 "$log" >&2; exit 1; }
cmake_lib libpng "$(srcdir 'libpng1.6-*')" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
cmake_lib tinyxml2 "$(srcdir 'tinyxml2-*')" -Dtinyxml2_BUILD_TESTING=OFF
cmake_lib SDL2 "$(srcdir 'libsdl2-2*')" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
# Pictures through SDL_image's own decoders (stb's), whatever else is in the prefix.
cmake_lib SDL2_image "$(srcdir 'libsdl2-image-*')" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON
# Sound through the built-in decoders (MP3 by dr_mp3, Ogg by stb_vorbis).
cmake_lib SDL2_mixer "$(srcdir 'libsdl2-mixer-*')" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_VORBIS=STB
cmake_lib freetype "$(srcdir 'freetype-*')" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
  -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
cmake_lib SDL2_ttf "$(srcdir 'libsdl2-ttf-*')" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
cp -r /usr/include/nlohmann "$prefix/include/"
touch "$base/done"
echo "web-deps: browser libraries built in $(($(date +%s) - started)) s" >&2
echo "$prefix"
