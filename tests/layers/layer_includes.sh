#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds each include probe of tests/layers and checks its verdict: an
# allowed header compiles; a forbidden one fails, and fails because the
# header is not found from that library (not for some other error).
# Usage: layer_includes.sh BUILD_DIR probe:allowed|forbidden:header ...
set -uo pipefail
build="$1"
shift
failed=0
for probe in "$@"; do
  [ -n "$probe" ] || continue
  IFS=: read -r target verdict header <<<"$probe"
  log="$(cmake --build "$build" --target "$target" 2>&1)"
  status=$?
  case "$verdict" in
    allowed)
      if [ $status -ne 0 ]; then
        echo "FAIL: $target: $header should compile there, but:"
        echo "$log" | grep -E 'error' | head -5
        failed=1
      else
        echo "ok: $target reaches $header"
      fi ;;
    forbidden)
      if [ $status -eq 0 ]; then
        echo "FAIL: $target: $header compiled, but it is above or beside the library"
        failed=1
      elif ! grep -q "$header: No such file or directory" <<<"$log"; then
        echo "FAIL: $target: the build failed, but not for want of $header:"
        echo "$log" | grep -E 'error' | head -5
        failed=1
      else
        echo "ok: $target cannot reach $header"
      fi ;;
  esac
done
exit $failed
