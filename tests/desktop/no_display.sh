#!/usr/bin/env bash
# With no display, the window mode says so in one line, suggests --headless
# and exits non-zero at once (it used to wait for ever for a window nobody
# could see or close).
# Usage: no_display.sh GAME
set -uo pipefail
game=$1
out=$(mktemp /tmp/no-display-XXXXXX)
trap 'rm -f "$out"' EXIT
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$game" --frames 100000 >"$out" 2>&1 || status=$?
cat "$out"
[ "$status" -ne 124 ] || { echo "FAILED: still running after 10 s"; exit 1; }
[ "$status" -ne 0 ] || { echo "FAILED: exit status 0"; exit 1; }
[ "$(wc -l <"$out")" -eq 1 ] || { echo "FAILED: more than one line"; exit 1; }
grep -q -- "--headless" "$out" || { echo "FAILED: no hint of --headless"; exit 1; }
echo "ok: exit $status"
