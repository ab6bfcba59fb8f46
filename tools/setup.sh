#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build needs from Debian's packages (only what is
# missing), then configures and builds in build/.
# Usage: tools/setup.sh            the game alone: its packages, then
#                                  build/pelomir (no tests, no benchmarks)
#        tools/setup.sh --tests    also the test tools, then everything
#        BUILD_DIR=dir tools/setup.sh [--tests]   build elsewhere
# CI=true treats compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game needs to build: compiler, CMake, SDL2, libpng, zlib, the
# console font it embeds, gettext's msgfmt for its message catalogues, and
# the speech service's client library for --speak, and libxml2 for KDE's
# .kvtml word lists.
play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev console-data gettext libspeechd-dev
  libxml2-dev
)
# What the tests add: the replay tool's JSON, GoogleTest and Google
# Benchmark, clang for the fuzzers, a virtual X server with the tools that
# drive and read it, a headless Wayland compositor with its screenshot and
# key tools and Mesa's software GL, a sound server for the benchmarks and
# Firefox, the real speech service with its Slovene voice (espeak-ng) for
# the spoken sentences' tests, Python for the checkers, the desktop files'
# and manual pages' validators, the Debian package tools, the locales'
# sources that the messages test makes a Slovene and a Turkish locale
# from, and Emscripten with headless Chromium (Selenium) and headless
# Firefox (WebDriver BiDi over a WebSocket) for the web page, WebKitGTK's
# WebDriver for the class's list in WebKit, with the QR code library the
# page carries and zbar's reader that checks its codes; KDE's Slovene word
# lists for --words.
test_packages=(
  nlohmann-json3-dev
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth xdotool x11-apps x11-utils x11-xkb-utils openbox
  sway grim wtype libegl-mesa0 libgl1-mesa-dri
  pulseaudio pulseaudio-utils
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  python3
  appstream desktop-file-utils groff-base
  dpkg-dev lintian
  locales
  emscripten chromium chromium-driver python3-selenium
  firefox-esr python3-websocket webkit2gtk-driver
  node-qrcode-generator zbar-tools kdeedu-kvtml-data
)

tests=false
case "${1:-}" in
  "") ;;
  --tests) tests=true ;;
  *) echo "usage: tools/setup.sh [--tests]" >&2; exit 2 ;;
esac

packages=("${play_packages[@]}")
if $tests; then packages+=("${test_packages[@]}"); fi
source tools/install_missing.sh
install_missing "${packages[@]}"

build_dir="${BUILD_DIR:-build}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
if $tests; then
  cmake -S . -B "$build_dir" -DPELOMIR_WERROR="$werror" \
    -DPELOMIR_TESTS=ON -DPELOMIR_BENCH=ON >/dev/null
  cmake --build "$build_dir" -j"$(nproc)"
else
  cmake -S . -B "$build_dir" -DPELOMIR_WERROR="$werror" \
    -DPELOMIR_TESTS=OFF -DPELOMIR_BENCH=OFF >/dev/null
  cmake --build "$build_dir" --target pelomir -j"$(nproc)"
fi
