#!/usr/bin/env bash
# Every mode of the game stops within a second of SIGTERM or SIGINT and
# ends through its usual shutdown (the final picture is still written).
# Usage: stop_on_signal.sh GAME
set -uo pipefail
game=$1
scratch=$(mktemp -d /tmp/stop-on-signal-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
printf 'wait 100000\n' >"$scratch/long.txt"
failed=0
for signal in TERM INT; do
  for mode in "--script $scratch/long.txt" "--monkey 5 --events 100000000" "--frames 100000000"; do
    data="$scratch/data-$signal-${mode%% *}"
    mkdir -p "$data"
    # A job started in the background of a script ignores SIGINT unless told
    # otherwise; a game started from a terminal does not.
    # shellcheck disable=SC2086
    env --default-signal=INT "$game" --headless --window 270x408 --data-dir "$data" --shot "$data/end.png" $mode \
      >"$data/out.txt" 2>&1 &
    pid=$!
    # Started: the title is on screen.
    for _ in $(seq 1 100); do grep -q "screen: title" "$data/out.txt" && break; sleep 0.05; done
    sleep 0.3
    kill -s "$signal" "$pid"
    stopped=no
    for _ in $(seq 1 20); do  # 1 s
      if ! kill -0 "$pid" 2>/dev/null; then stopped=yes; break; fi
      sleep 0.05
    done
    if [ "$stopped" = no ]; then
      echo "FAILED: $mode still running 1 s after SIG$signal"
      kill -9 "$pid"
      failed=1
    elif [ ! -s "$data/end.png" ]; then
      echo "FAILED: $mode stopped by SIG$signal without its usual end (no --shot picture)"
      tail -3 "$data/out.txt"
      failed=1
    else
      echo "ok: $mode stopped by SIG$signal: $(grep -E 'stopped|frames$' "$data/out.txt" | tail -1)"
    fi
    wait "$pid" 2>/dev/null
  done
done
exit $failed
