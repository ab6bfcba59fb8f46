#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The page's audit tools, Lighthouse and axe-core from the npm registry at
# the versions tools/audit/package-lock.json pins, installed with
# `npm ci` (no install scripts run) into a cache folder named by the lock
# file's digest, so that a new lock gets a fresh folder and an old one is
# never half updated. Called by tools/setup.sh --tests; the audit test
# asks it where the tools are.
# Usage: tools/audit_tools.sh           install what is missing, print the folder
#        tools/audit_tools.sh --where   print the folder; fail when not installed
# PELOMIR_AUDIT_CACHE=dir keeps the folders there instead of
# ${XDG_CACHE_HOME:-~/.cache}/pelomir.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lock="$here/audit/package-lock.json"
digest="$(cat "$here/audit/package.json" "$lock" | sha256sum | cut -c1-16)"
cache="${PELOMIR_AUDIT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pelomir}"
folder="$cache/audit-$digest"
ready="$folder/node_modules/lighthouse/cli/index.js"

if [ "${1:-}" = "--where" ]; then
  if [ ! -f "$ready" ] || [ ! -f "$folder/node_modules/axe-core/axe.min.js" ]; then
    echo "the audit tools are not installed (tools/audit_tools.sh)" >&2
    exit 1
  fi
  echo "$folder"
  exit 0
fi
[ $# -eq 0 ] || { echo "usage: tools/audit_tools.sh [--where]" >&2; exit 2; }

if [ ! -f "$ready" ]; then
  command -v npm >/dev/null 2>&1 || {
    source "$here/install_missing.sh"
    install_missing npm
  }
  # Into a folder of its own first, moved into place whole.
  mkdir -p "$cache"
  work="$(mktemp -d "$cache/audit-install.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  cp "$here/audit/package.json" "$lock" "$work/"
  (cd "$work" && npm ci --ignore-scripts --no-audit --no-fund \
     --loglevel=error >&2)
  rm -rf "$folder"
  mv "$work" "$folder"
  trap - EXIT
fi
echo "$folder"
