#!/usr/bin/env bash
# Installs the Debian packages Tapatune needs to build, test and run. Safe to run again:
# it installs only what is missing. Uses sudo when not root. With --fuzz it adds clang 16 and
# libFuzzer for make fuzz (make test does not need them).
set -euo pipefail

# libfluidsynth-dev and librsvg2-dev give the headers and bring libfluidsynth3 and librsvg2-2,
# which the application opens at run time (engine/core/RuntimeLibrary).
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev
  libbox2d-dev libfluidsynth-dev timgm6mb-soundfont abcmidi
  nlohmann-json3-dev libsqlite3-dev libpng-dev libcairo2-dev librsvg2-dev libxml2-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core espeak-ng sox python3
  xvfb xauth
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

# libsdl2-dev pulls in JACK headers; with the jackd2 runtime present, asking for its own -dev
# package keeps apt from swapping JACK flavours under the user.
if dpkg-query -W -f='${Status}' libjack-jackd2-0 2>/dev/null | grep -q "ok installed"; then
  packages+=(libjack-jackd2-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
