#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (only what is
# missing), then configures and builds the game in build/.
# Usage: tools/setup.sh            build in build/
#        BUILD_DIR=dir tools/setup.sh   build elsewhere
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config
  libsdl2-dev console-data libpng-dev zlib1g-dev nlohmann-json3-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-apps x11-xkb-utils
  clang libclang-rt-dev python3
  emscripten chromium chromium-driver python3-selenium
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir="${BUILD_DIR:-build}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B "$build_dir" -DPELOMIR_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
