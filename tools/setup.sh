#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what the build needs from Debian's packages (only what is
# missing), then configures and builds in build/.
# Usage: tools/setup.sh            the game alone: its packages, then
#                                  build/pelomir (no tests, no benchmarks)
#        tools/setup.sh --tests    also the test tools, then everything
#        BUILD_DIR=dir tools/setup.sh [--tests]   build elsewhere
#        JOBS=n tools/setup.sh [--tests]   at most n compilers at once
# CI=true treats compiler warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game needs to build: compiler, CMake, SDL2, libpng, zlib, the
# console font it embeds, gettext's msgfmt for its message catalogues, and
# the speech service's client library for --speak.
play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev console-data gettext libspeechd-dev
)
# What the tests add: the replay tool's JSON, GoogleTest and Google
# Benchmark, clang for the fuzzers, a virtual X server with the tools that
# drive and read it, a headless Wayland compositor with its screenshot and
# key tools and Mesa's software GL, GNOME's and KDE's compositors with
# Xwayland, libdecor's title bar, a D-Bus session, PipeWire and GStreamer
# for their screen casts, a sound server for the benchmarks and Firefox,
# the real speech service with its Slovene voice (espeak-ng) for the
# spoken sentences' tests, Python for the checkers, the desktop files'
# and manual pages' validators, the Debian package tools, the locales'
# sources that the messages test makes a Slovene and a Turkish locale
# from, and Emscripten with headless Chromium (Selenium; its sandbox
# helper for a user without user namespaces of their own), headless
# Firefox (WebDriver BiDi over a WebSocket) and WebKitGTK's WebDriver
# (under Xvfb) for the web page, Node.js's npm for the page's audit tools,
# and stress-ng for the suite under load (tools/stress_suite.sh).
test_packages=(
  nlohmann-json3-dev
  libgtest-dev googletest libbenchmark-dev
  clang libclang-rt-dev
  xvfb xauth xdotool x11-apps x11-utils x11-xkb-utils openbox
  sway grim wtype libegl-mesa0 libgl1-mesa-dri
  mutter kwin-wayland xwayland libdecor-0-plugin-1-cairo
  dbus-daemon pipewire wireplumber gstreamer1.0-pipewire gstreamer1.0-tools
  gstreamer1.0-plugins-base
  python3-dbus python3-gi gir1.2-glib-2.0 gir1.2-gstreamer-1.0
  wayland-protocols plasma-wayland-protocols
  pulseaudio pulseaudio-utils
  speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  python3
  appstream desktop-file-utils groff-base
  dpkg-dev lintian
  locales
  emscripten chromium chromium-sandbox chromium-driver python3-selenium
  firefox-esr python3-websocket webkit2gtk-driver
  stress-ng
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
  # The page's audit tools from the npm registry (Lighthouse, axe-core).
  tools/audit_tools.sh >/dev/null
  cmake -S . -B "$build_dir" -DPELOMIR_WERROR="$werror" \
    -DPELOMIR_TESTS=ON -DPELOMIR_BENCH=ON >/dev/null
  cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
else
  cmake -S . -B "$build_dir" -DPELOMIR_WERROR="$werror" \
    -DPELOMIR_TESTS=OFF -DPELOMIR_BENCH=OFF >/dev/null
  # The game and its message catalogues, so that LANGUAGE=sl works at once.
  cmake --build "$build_dir" --target pelomir pelomir_catalogues \
    -j"${JOBS:-$(nproc)}"
fi
