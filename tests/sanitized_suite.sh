#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the unit and replay tests once more with AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build tree of their own, and runs them.
# Usage: sanitized_suite.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source_dir="$1"; work="$2"
cmake -S "$source_dir" -B "$work" -DCMAKE_BUILD_TYPE=Debug \
  -DPELOMIR_SANITIZE=ON -DPELOMIR_BENCH=OFF >/dev/null
source "$(dirname "$0")/nested_build.sh"
nested_build "$(dirname "$work")" "$work" --target pelomir_tests >/dev/null
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$work/tests/pelomir_tests" --gtest_brief=1
