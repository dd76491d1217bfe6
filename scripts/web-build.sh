#!/usr/bin/env bash
# Builds the game for the browser into build-web/page: the WebAssembly
# executable (game.js, game.wasm), the page, and the generated content pack
# (checked by the desktop executable, then packed as content.data and
# content.js), with the project's scripts beside them (scripts/*.txt).
# The desktop build in build/ makes the content and checks it.
# Usage: web-build.sh [BUILD_DIR]   (default: build-web beside this script's folder)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web}
prefix=$("$root/scripts/web-deps.sh")
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
jobs=$(nproc 2>/dev/null || echo 2)

echo "web-build: the content pack (desktop build in build/)" >&2
"$root/scripts/deps.sh" >&2
BUILD_TARGETS="game_desktop content_pack" "$root/scripts/build.sh" "$root/build" 2>&1 | sed -u '/Built target/d' >&2
"$root/build/bin/game" --check-content "$root/build/content" >&2

echo "web-build: the game for the browser ($out)" >&2
# Configured again when the libraries moved (new versions, a new cache).
if [ ! -f "$out/Makefile" ] || ! grep -qxF "MB_WEB_PREFIX:PATH=$prefix" "$out/CMakeCache.txt"; then
  emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DMB_WEB_PREFIX="$prefix" >/dev/null
fi
cmake --build "$out" -j "$jobs" --target game_desktop 2>&1 | sed -u '/Built target/d' >&2

# The pack is made again only when a file of the content changed.
page="$out/page"
if [ ! -f "$page/content.data" ] || [ -n "$(find "$root/build/content" -newer "$page/content.data" -print -quit)" ]; then
  echo "web-build: packing the content" >&2
  python3 /usr/share/emscripten/tools/file_packager.py "$page/content.data" --preload "$root/build/content@/content" \
    --js-output="$page/content.js" 2>&1 | { grep -v "Remember to build" || true; } >&2
fi
mkdir -p "$page/scripts"
cp "$root"/tests/scripts/*.txt "$root"/tests/browser/scripts/*.txt "$root"/bench/scripts/*.txt "$page/scripts/"
echo "$page"
