#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when any is missing.
# As root it runs apt-get; otherwise it prints the one line to run.
# --web: also the browser build's toolchain and libraries (scripts/web-deps.sh),
# which the browser build and the browser tests need.
set -euo pipefail
if [ "${1:-}" = "--web" ]; then
  "$0"
  exec "$(dirname "$0")/web-deps.sh" >/dev/null
fi
PACKAGES=(cmake g++ pkg-config clang libclang-rt-14-dev
  libsdl2-dev zlib1g-dev libpng-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev libtinyxml2-dev libgtest-dev libgmock-dev libbenchmark-dev
  default-jdk-headless fonts-dejavu-core libmp3lame-dev libmpg123-dev python3
  libfluidsynth-dev timgm6mb-soundfont clang-format)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -eq 0 ]; then
  echo "deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "deps: missing Debian packages; run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
