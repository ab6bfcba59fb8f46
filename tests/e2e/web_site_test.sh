#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# One browser test of the web page beyond the game itself (web_offline.py:
# installed and offline; web_tabs.py: two tabs on one stored word file),
# on the page built into the build tree by tools/web.sh. With --build it
# only builds the page, once for every browser test (a CTest fixture).
# Skips (exit 77) only when Chromium or its driver is not installed.
#
# Usage: web_site_test.sh SOURCE_DIR BUILD_DIR --build
#        web_site_test.sh SOURCE_DIR BUILD_DIR SCRIPT [ARGUMENT...]
set -euo pipefail
source_dir="$(realpath "$1")"
build_dir="$(realpath "$2")/web"
what="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
# Selenium is Debian's, in Debian's own Python.
python=/usr/bin/python3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in /usr/bin/chromium /usr/bin/chromedriver; do
  if [ ! -x "$tool" ]; then
    echo "SKIP: $tool is not installed (apt-get install chromium chromium-driver)"
    exit 77
  fi
done
"$python" -c 'import selenium' 2>/dev/null ||
  fail "Selenium is missing (apt-get install python3-selenium)"

if [ "$what" = "--build" ]; then
  command -v emcmake >/dev/null 2>&1 ||
    fail "Emscripten is missing (apt-get install emscripten)"
  echo "building the page in $build_dir ..."
  log="$(mktemp "${TMPDIR:-/tmp}/pelomir-web-build.XXXXXX")"
  mkdir -p "$build_dir"
  if ! flock "$build_dir/.build-lock" env BUILD_DIR="$build_dir" \
    JOBS="${JOBS:-4}" "$source_dir/tools/web.sh" >"$log" 2>&1; then
    cat "$log" >&2
    rm -f "$log"
    fail "the page did not build"
  fi
  rm -f "$log"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-web-site.XXXXXX")"
cleanup() {
  if [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT
# A copy of the site of its own, taken while no other test builds the
# page, which no later build can change under it (times kept: the tests
# serve them as a host does).
flock "$build_dir/.build-lock" cp -a "$build_dir/site" "$work/site"
for file in index.html pelomir.js pelomir.wasm service_worker.js; do
  [ -s "$work/site/$file" ] || fail "the site has no $file (build it first)"
done
PYTHONDONTWRITEBYTECODE=1 "$python" "$here/$what" "$work/site" "$@" \
  "$work"
