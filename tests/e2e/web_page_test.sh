#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web edition in a real browser: builds the page with Emscripten
# (tools/web.sh) into the build tree, then plays it in a headless browser
# against the replay tool (web_page.py). ENGINE is chromium (the default:
# Selenium and chromedriver) or firefox (firefox-esr over its own WebDriver
# BiDi, with a private PulseAudio so its Web Audio has a sound card to run
# on) or webkit (WebKitGTK through WebKitWebDriver, on an Xvfb of its
# own). Skips (exit 77) only when the engine's browser is not installed; a
# missing Emscripten, Python module or sound server is a failure, since
# tools/setup.sh installs them. SCRIPT is the test played on the page
# (web_page.py unless given, e.g. web_link.py).
#
# Usage: web_page_test.sh SOURCE_DIR BUILD_DIR PELOMIR_REPLAY [ENGINE [SCRIPT]]
set -euo pipefail
source_dir="$(realpath "$1")"
build_dir="$(realpath "$2")/web"
replay="$(realpath "$3")"
engine="${4:-chromium}"
script="${5:-web_page.py}"
here="$(cd "$(dirname "$0")" && pwd)"
# Selenium and websocket are Debian's, in Debian's own Python.
python=/usr/bin/python3

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$here/web_engine_check.sh"
require_engine "$engine"
if [ "$engine" = firefox ]; then
  command -v pulseaudio >/dev/null 2>&1 && command -v pactl >/dev/null 2>&1 ||
    fail "PulseAudio is missing (apt-get install pulseaudio pulseaudio-utils)"
fi
command -v emcmake >/dev/null 2>&1 ||
  fail "Emscripten is missing (apt-get install emscripten)"

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-web.XXXXXX")"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  if [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT

# The engines' tests share one build of the page: one builds while the
# other waits (the second build finds nothing to do), and each serves a
# copy of its own, which no later build can change under it.
echo "building the page in $build_dir ..."
mkdir -p "$build_dir"
if ! flock "$build_dir/.build-lock" env BUILD_DIR="$build_dir" \
  JOBS="${JOBS:-4}" "$source_dir/tools/web.sh" >"$work/build.log" 2>&1; then
  cat "$work/build.log" >&2
  fail "the page did not build"
fi
flock "$build_dir/.build-lock" cp -R "$build_dir/site" "$work/site"
for file in index.html pelomir.js pelomir.wasm; do
  [ -s "$work/site/$file" ] || fail "the site has no $file"
done

if [ "$engine" = firefox ]; then
  # Firefox's Web Audio runs only on a sound server it can open (where
  # there is none its audio context stays suspended); a private
  # PulseAudio with one null sink stands in for a sound card.
  pulse_dir="$work/pulse"
  mkdir -p "$pulse_dir"
  {
    echo "load-module module-native-protocol-unix auth-anonymous=1 socket=$pulse_dir/native"
    echo "load-module module-null-sink sink_name=page rate=44100 channels=1"
    echo "set-default-sink page"
  } >"$pulse_dir/page.pa"
  HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir" PULSE_RUNTIME_PATH="$pulse_dir" \
    PULSE_STATE_PATH="$pulse_dir" pulseaudio -n -F "$pulse_dir/page.pa" \
    --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --log-target=file:"$pulse_dir/log" >/dev/null 2>&1 &
  pids+=("$!")
  export PULSE_SERVER="unix:$pulse_dir/native"
  started=false
  for _ in $(seq 1 100); do
    if pactl info >/dev/null 2>&1; then
      started=true
      break
    fi
    sleep 0.1
  done
  $started || fail "PulseAudio did not start: $(cat "$pulse_dir/log" 2>/dev/null)"
fi

if [ "$engine" = webkit ]; then
  start_display
fi

PYTHONDONTWRITEBYTECODE=1 "$python" "$here/$script" --engine "$engine" \
  "$work/site" "$replay" "$work"
