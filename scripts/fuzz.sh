#!/usr/bin/env bash
# Builds the content-file parsers' fuzzers with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for a short while on
# its seed corpus in fuzz/corpus/<parser>/. Any crash, sanitizer report or
# timeout fails the script. New inputs the fuzzers find go to a scratch
# folder, never into the committed corpus; an input that crashes is kept in
# build-fuzz/fuzz/artifacts/.
#   FUZZ_SECONDS  run time per fuzzer (default 20)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-20}
jobs=$(nproc 2>/dev/null || echo 2)
parsers=(scene plist fnt)

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "fuzz: clang is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMB_FUZZ=ON -DMB_BENCH=OFF >/dev/null
targets=()
for p in "${parsers[@]}"; do targets+=("fuzz_$p"); done
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
status=0
for p in "${parsers[@]}"; do
  echo "== fuzz_$p: ${seconds}s on fuzz/corpus/$p =="
  mkdir -p "$scratch/$p" "$build/fuzz/artifacts"
  if ! (cd "$scratch" && "$build/fuzz/fuzz_$p" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/$p-" \
        "$scratch/$p" "$root/fuzz/corpus/$p" 2>"$scratch/$p.log"); then
    echo "fuzz_$p FAILED (input kept in build-fuzz/fuzz/artifacts/):" >&2
    tail -n 60 "$scratch/$p.log" >&2
    status=1
  else
    grep -E "^(stat::number_of_executed_units|Done)" "$scratch/$p.log" || true
  fi
done
exit $status
