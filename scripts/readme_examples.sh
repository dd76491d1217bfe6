#!/usr/bin/env bash
# Runs every "./play ..." example of the README as written, with the built
# game standing in for ./play (the build is already there), from an empty
# scratch folder (the game finds the project's files the examples name), with
# a scratch home (the default data folder lands there). What the examples
# write must land in that folder and nowhere in the project. A window example gets SDL's dummy video
# driver and a frame limit, so it ends by itself. Fails on the first example
# that exits non-zero or does not write the picture its --shot names.
# Usage: readme_examples.sh GAME BUILD_DIR
set -euo pipefail
game=$1
build=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d /tmp/readme-examples-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# The game finds "build/content" in the project; a build folder of another
# name (build-asan) stands in for it here.
if [ "$build" != "$root/build" ]; then ln -s "$build" "$scratch/build"; fi
before=$(cd "$root" && git status --porcelain --ignored 2>/dev/null | sort)
cd "$scratch"
export HOME="$scratch/home"
unset XDG_DATA_HOME
export SDL_AUDIODRIVER=dummy
count=0
while IFS= read -r line; do
  args=${line#*./play}
  args=${args%%#*}
  read -r -a argv <<<"$args"
  extra=()
  case " ${argv[*]:-} " in
    *" --headless "* | *" --check-content "*) ;;
    *) extra=(--frames 30) ;;
  esac
  echo "readme: ./play${args}"
  status=0
  SDL_VIDEODRIVER=dummy "$game" "${argv[@]}" "${extra[@]}" >"$scratch/out.txt" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    cat "$scratch/out.txt"
    echo "readme: FAILED (exit $status): ./play${args}"
    exit 1
  fi
  for ((i = 0; i < ${#argv[@]}; ++i)); do
    if [ "${argv[$i]}" = "--shot" ] && [ ! -s "${argv[$((i + 1))]}" ]; then
      echo "readme: FAILED: ./play${args} wrote no ${argv[$((i + 1))]}"
      exit 1
    fi
  done
  count=$((count + 1))
done < <(grep -E '^    \./play( |$)' "$root/README.md")
if [ "$count" -eq 0 ]; then
  echo "readme: no ./play examples found"
  exit 1
fi
after=$(cd "$root" && git status --porcelain --ignored 2>/dev/null | sort)
if [ "$before" != "$after" ]; then
  echo "readme: FAILED: the examples left files in the project:"
  diff <(echo "$before") <(echo "$after") | grep '^>' || true
  exit 1
fi
echo "readme: $count examples ran"
