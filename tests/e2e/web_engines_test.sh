#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# One engine's browser driver against a small page of its own
# (web_engines.py): keys, clicks, taps, a chosen file, the canvas, the
# viewport, a full store, the console. Skips (exit 77) only when the
# engine's browser is not installed.
#
# Usage: web_engines_test.sh ENGINE
set -euo pipefail
engine="$1"
here="$(cd "$(dirname "$0")" && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$here/web_engine_check.sh"
require_engine "$engine"

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-engine.XXXXXX")"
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
if [ "$engine" = webkit ]; then
  start_display
fi

PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/web_engines.py" \
  "$engine" "$work"
