#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page's audits (web_audit.py): Lighthouse and axe-core, installed by
# tools/audit_tools.sh (tools/setup.sh --tests runs it), in Debian's
# Chromium, on the page built into the build tree by the e2e_web_build
# fixture. Skips (exit 77) only when Chromium or its driver is not
# installed; missing audit tools, Node.js or Selenium are a failure.
#
# Usage: web_audit_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir="$(realpath "$1")"
build_dir="$(realpath "$2")/web"
here="$(cd "$(dirname "$0")" && pwd)"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$here/web_engine_check.sh"
require_engine chromium
command -v node >/dev/null 2>&1 || fail "Node.js is missing (apt-get install nodejs)"
tools="$("$source_dir/tools/audit_tools.sh" --where)" ||
  fail "Lighthouse and axe-core are not installed (tools/audit_tools.sh)"
work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-audit.XXXXXX")"
cleanup() {
  if [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$work"
  fi
}
trap cleanup EXIT
# The site as built, copied while no other test builds the page: a build
# that runs during the audits changes nothing under them.
site="$work/site"
flock "$build_dir/.build-lock" cp -a "$build_dir/site" "$site"
for file in index.html pelomir.js pelomir.wasm service_worker.js; do
  [ -s "$site/$file" ] || fail "the site has no $file (build it first)"
done
PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 "$here/web_audit.py" "$site" \
  "$tools" "$work"
