#!/usr/bin/env bash
# ./play --web: builds the game for the browser and serves its page.
# Usage: web-play.sh [--address A] [--port P]   (default 127.0.0.1, 8080;
# --address 0.0.0.0 serves the player's own network, for a phone or tablet)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
address=127.0.0.1
port=8080
while [ $# -gt 0 ]; do
  case "$1" in
    --address) address=${2:?--address wants an address}; shift 2 ;;
    --port) port=${2:?--port wants a port}; shift 2 ;;
    *) echo "play --web: unknown option $1 (--address A, --port P)" >&2; exit 2 ;;
  esac
done
if [ ! -f "$root/build-web/page/game.wasm" ]; then
  echo "play: first build for the browser: the toolchain's libraries (once per machine), the content, the game;" \
    "about 3 to 10 minutes, by the machine's cores" >&2
else
  echo "play: bringing the browser build up to date" >&2
fi
started=$(date +%s)
page=$("$root/scripts/web-build.sh")
echo "play: built in $(($(date +%s) - started)) s; the download:" >&2
for f in game.wasm game.js content.data content.js; do
  raw=$(stat -c %s "$page/$f")
  gz=$(gzip -9 -c "$page/$f" | wc -c)
  printf 'play:   %-13s %6d KiB (%d KiB gzip-compressed)\n' "$f" $((raw / 1024)) $((gz / 1024)) >&2
done
if [ "$address" = 0.0.0.0 ]; then
  for a in $(hostname -I 2>/dev/null); do echo "play: open http://$a:$port/ on a phone or tablet of this network" >&2; done
else
  echo "play: open http://$address:$port/ (add ?script=fullgame.txt to play a script of tests/scripts; Ctrl-C stops)" >&2
fi
cd "$page"
exec python3 -m http.server --bind "$address" "$port"
