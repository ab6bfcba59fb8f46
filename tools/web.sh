#!/usr/bin/env bash
# Builds the web edition with Debian's Emscripten into build-web/site/
# (index.html, pelomir.js, pelomir.wasm), ready for any static web server.
# Usage: tools/web.sh                 build in build-web/
#        BUILD_DIR=dir tools/web.sh   build elsewhere (the site in dir/site)
#        JOBS=n tools/web.sh          at most n compilers at once
# Then:  python3 -m http.server -d build-web/site   and open the address.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v emcmake >/dev/null 2>&1; then
  echo "web.sh: emcmake is missing (tools/setup.sh installs emscripten)" >&2
  exit 1
fi
build_dir="${BUILD_DIR:-build-web}"
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Debian's Emscripten finds its JavaScript optimizer's modules here.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
emcmake cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release \
  -DPELOMIR_WERROR="$werror" >/dev/null
cmake --build "$build_dir" -j"${JOBS:-$(nproc)}"
echo "the page is in $build_dir/site"
