#!/bin/sh
# The game's first window frame against a plain SDL program's, under Xvfb:
# each run N times, alternating, each timed from its process's start to its
# first present; prints the medians and their ratio:
#   first frame: game N ms, raw SDL M ms, ratio R
#   bench/first_frame.sh [RUNS] [BUILD]     (defaults: 8, build)
# Needs Xvfb (apt-get install -y xvfb) and a built BUILD (scripts/build.sh).
set -eu
runs=${1:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$root/build}
game=$build/bin/game
raw=$build/bench/first_frame_sdl
for f in "$game" "$raw"; do
  [ -x "$f" ] || { echo "first_frame.sh: $f is missing: build first (scripts/build.sh $build)" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "first_frame.sh: Xvfb is missing: apt-get install -y xvfb" >&2; exit 2; }

# A display of our own, the first free number from 90.
display=90
while [ -e /tmp/.X$display-lock ] || [ -e /tmp/.X11-unix/X$display ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
tmp=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$tmp"' EXIT INT TERM
i=0
while [ ! -e /tmp/.X11-unix/X$display ] && [ $i -lt 100 ]; do sleep 0.05; i=$((i + 1)); done
export DISPLAY=:$display SDL_AUDIODRIVER=dummy

# One run each first, unmeasured: the files come into the page cache.
"$raw" >/dev/null 2>&1 || true
MB_FIRST_FRAME=1 "$game" --quiet --frames 1 --data-dir "$tmp/data" >/dev/null 2>&1 || true

# Each run starts on an idle display: a program started while the display
# still tears down the last one's window waits for it.
n=0
while [ $n -lt "$runs" ]; do
  sleep 0.3
  FIRST_FRAME_T0=$(date +%s%N) "$raw" | sed -n 's/^raw SDL first frame: \([0-9.]*\) ms$/\1/p' >>"$tmp/raw"
  sleep 0.3
  FIRST_FRAME_T0=$(date +%s%N) MB_FIRST_FRAME=1 "$game" --quiet --frames 1 --data-dir "$tmp/data" 2>/dev/null |
    sed -n 's/^game first frame: \([0-9.]*\) ms$/\1/p' >>"$tmp/game"
  n=$((n + 1))
done
median() { sort -n "$1" | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
g=$(median "$tmp/game")
r=$(median "$tmp/raw")
echo "runs: game $(tr '\n' ' ' <"$tmp/game")| raw SDL $(tr '\n' ' ' <"$tmp/raw")"
awk -v g="$g" -v r="$r" 'BEGIN {printf "first frame: game %.0f ms, raw SDL %.0f ms, ratio %.2f\n", g, r, (r > 0 ? g / r : 0)}'
