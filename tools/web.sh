#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what is missing, then builds the web edition with Debian's
# Emscripten into build-web/site/ (index.html, pelomir.js, pelomir.wasm,
# the manifest, its icons and the service worker), ready for any static
# web server, in any folder of it.
# Usage: tools/web.sh                 build in build-web/
#        BUILD_DIR=dir tools/web.sh   build elsewhere (the site in dir/site)
#        JOBS=n tools/web.sh          at most n compilers at once
# Then:  python3 -m http.server --bind 127.0.0.1 -d build-web/site
#        and open http://127.0.0.1:8000/
set -euo pipefail
cd "$(dirname "$0")/.."
# What the page needs to build: CMake and a native compiler for the font
# embedder and the icon drawer (with zlib and libpng), the console font,
# Debian's Emscripten, and the QR code library the page serves.
source tools/install_missing.sh
install_missing build-essential cmake pkg-config zlib1g-dev libpng-dev \
  console-data emscripten node-qrcode-generator
build_dir="${BUILD_DIR:-build-web}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Debian's Emscripten finds its JavaScript optimizer's modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DPELOMIR_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
echo "the page is in $build_dir/site"
