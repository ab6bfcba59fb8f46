#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web page on phones, tablets and a low desktop window, and under a
# strict policy (web_touch.py), in headless Chromium. Builds the page with
# Emscripten (tools/web.sh) into the build tree it shares with the other
# web test, one build at a time. Skips (exit 77) only when Chromium or
# its driver is not installed.
#
# Usage: web_touch_test.sh SOURCE_DIR BUILD_DIR PELOMIR_REPLAY
# SCREENSHOTS=dir keeps the screenshots of each layout there.
set -euo pipefail
source_dir="$(realpath "$1")"
build_dir="$(realpath "$2")/web"
replay="$(realpath "$3")"
here="$(cd "$(dirname "$0")" && pwd)"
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

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-touch.XXXXXX")"
cleanup() {
  if [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT

echo "building the page in $build_dir ..."
mkdir -p "$build_dir"
if ! flock "$build_dir/.build-lock" env BUILD_DIR="$build_dir" \
  JOBS="${JOBS:-4}" "$source_dir/tools/web.sh" >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  fail "the page did not build"
fi
# A copy of its own, which the next test's build cannot change under it.
flock "$build_dir/.build-lock" cp -a "$build_dir/site" "$work/site"
for file in index.html page.css start.js pelomir.js pelomir.wasm; do
  [ -s "$work/site/$file" ] || fail "the site has no $file"
done

PYTHONDONTWRITEBYTECODE=1 "$python" "$here/web_touch.py" \
  "$work/site" "$replay" "$work"
