#!/usr/bin/env bash
# Two copies of the game on one data folder: the one that opened it first
# keeps it; the later one says so in one line and saves nothing, so the
# progress the first one saved survives the second's own play.
# Usage: two_copies.sh GAME
set -uo pipefail
game=$1
scratch=$(mktemp -d /tmp/two-copies-XXXXXX)
trap 'kill "$first" 2>/dev/null; rm -rf "$scratch"' EXIT
data="$scratch/data"
mkdir -p "$data"
fail() { echo "FAILED: $*"; exit 1; }
# The first copy reaches skin care's progress (saved at once) and plays on.
printf 'set data MapMask true\nwait 100000\n' >"$scratch/first.txt"
"$game" --headless --window 270x408 --data-dir "$data" --script "$scratch/first.txt" >"$scratch/first.out" 2>&1 &
first=$!
for _ in $(seq 1 100); do grep -q "set data MapMask true" "$scratch/first.out" && break; sleep 0.05; done
grep -q "^i coin 0$" "$data/settings.dat" && grep -q "^b mapStep1 1$" "$data/settings.dat" ||
  fail "the first copy did not save its progress: $(cat "$data/settings.dat")"
before=$(cat "$data/settings.dat")
# The second copy, started without that progress in its own memory, earns
# a flag and coins of its own.
printf 'set data MapMask false\nset data CoinNum 40\nset data MapPlay true\nwait 1\n' >"$scratch/second.txt"
"$game" --headless --window 270x408 --data-dir "$data" --script "$scratch/second.txt" >"$scratch/second.out" 2>&1 ||
  fail "the second copy did not play: $(tail -3 "$scratch/second.out")"
said=$(grep -c "another copy of the game" "$scratch/second.out")
[ "$said" -eq 1 ] || fail "the second copy should say once that the folder is in use (said $said times)"
grep -q "progress is saved in" "$scratch/second.out" && fail "the second copy claims to save"
[ "$(cat "$data/settings.dat")" = "$before" ] ||
  fail "the second copy wrote over the first one's record: $(cat "$data/settings.dat")"
kill -TERM "$first"
wait "$first"
grep -q "another copy" "$scratch/first.out" && fail "the first copy was told the folder is in use"
# With the first copy gone, the next one holds the folder again.
printf 'set data MapPlay true\n' >"$scratch/third.txt"
"$game" --headless --window 270x408 --data-dir "$data" --script "$scratch/third.txt" >"$scratch/third.out" 2>&1 ||
  fail "the third copy did not play"
grep -q "^b mapStep1 1$" "$data/settings.dat" && grep -q "^b mapPlay 1$" "$data/settings.dat" ||
  fail "the next copy could not save: $(cat "$data/settings.dat")"
echo "ok: the second copy saved nothing and said so once; the first copy's progress stayed"
