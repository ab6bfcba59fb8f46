#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web edition in a real browser: builds the page with Emscripten
# (tools/web.sh) into the build tree, then plays it in headless Chromium
# against the replay tool (web_page.py). Skips (exit 77) only when
# Chromium or its driver is not installed; a missing Emscripten or
# Selenium is a failure, since tools/setup.sh installs them.
#
# Usage: web_page_test.sh SOURCE_DIR BUILD_DIR PELOMIR_REPLAY
set -euo pipefail
source_dir="$(realpath "$1")"
build_dir="$(realpath "$2")/web"
replay="$(realpath "$3")"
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
command -v emcmake >/dev/null 2>&1 ||
  fail "Emscripten is missing (apt-get install emscripten)"

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-web.XXXXXX")"
cleanup() {
  if [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT

echo "building the page in $build_dir ..."
# One build at a time: the other web tests share the tree.
mkdir -p "$build_dir"
if ! flock "$build_dir/.build-lock" env BUILD_DIR="$build_dir" \
  JOBS="${JOBS:-4}" "$source_dir/tools/web.sh" >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  fail "the page did not build"
fi
for file in index.html pelomir.js pelomir.wasm; do
  [ -s "$build_dir/site/$file" ] || fail "the site has no $file"
done

PYTHONDONTWRITEBYTECODE=1 "$python" "$here/web_page.py" \
  "$build_dir/site" "$replay" "$work"
