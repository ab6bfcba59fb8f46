#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each
# for a bounded time from the seed corpus in this folder. A crash, a leak or
# a sanitizer report fails the test and leaves the input in the work dir.
# Usage: run_fuzzers.sh WORK_DIR SECONDS TARGET...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$1"; seconds="$2"; shift 2
if ! command -v clang++ >/dev/null; then
  echo "clang++ is missing (Debian package clang)"; exit 1
fi
mkdir -p "$work"
# One configure and build for all targets; parallel runs share it.
exec 9>"$work/.build.lock"
flock 9
cmake -S "$here" -B "$work/build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
source "$here/../nested_build.sh"
nested_build "$(dirname "$work")" "$work/build" >/dev/null
flock -u 9
status=0
for target in "$@"; do
  corpus_seed="$here/corpus/${target#fuzz_}"
  corpus="$work/corpus-$target"
  rm -rf "$corpus"; mkdir -p "$corpus"
  cp "$corpus_seed"/* "$corpus"/ 2>/dev/null || true
  echo "== $target for ${seconds}s"
  if ! (cd "$work" && "$work/build/$target" -max_total_time="$seconds" \
          -max_len=65536 -rss_limit_mb=1024 -timeout=10 -print_final_stats=1 \
          "$corpus" 2>&1 | tail -n 25); then
    status=1
  fi
  if ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* >/dev/null 2>&1; then
    echo "$target found a failing input:"; ls "$work"/crash-* "$work"/leak-* "$work"/timeout-* 2>/dev/null
    status=1
  fi
done
exit $status
