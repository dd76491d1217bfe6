#!/usr/bin/env bash
# Checks that every C++ file git tracks is formatted as .clang-format says.
# Prints the files that are not and exits 1; with --fix formats them instead.
#   scripts/check_format.sh [--fix]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if ! command -v clang-format >/dev/null; then
  echo "format: clang-format is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# clang-format names each file it would change in its warnings ("FILE:LINE:COL: ...").
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc 2>/dev/null || echo 2)" -n 16 clang-format --dry-run -Werror 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*/\1/p' | sort -u)
if [ ${#bad[@]} -gt 0 ]; then
  printf 'format: not formatted as .clang-format says: %s\n' "${bad[@]}"
  echo "format: ${#bad[@]} file(s); scripts/check_format.sh --fix formats them"
  exit 1
fi
echo "format: ${#files[@]} files formatted as .clang-format says"
