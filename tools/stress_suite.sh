#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The suite as a busy developer's machine runs it, a check of the checks:
#   e2e     the end-to-end tests of this build tree under a CPU load of
#           twice the cores (stress-ng);
#   suites  two whole suites at once, each in a clone of this checkout's
#           commit with a build tree of its own, under a CPU load of the
#           cores.
# Each part runs RUNS times; every run's time and failed tests are printed,
# and the script fails when any run failed. The load and every clone's
# processes end with the script, also when it is interrupted.
#
# Usage: tools/stress_suite.sh [--runs N] [--part e2e|suites|both] [--jobs N]
#                               [--load N]
#   --runs N   runs of each part (default 5)
#   --part     which part (default both)
#   --jobs N   ctest's parallel tests, and the clones' compilers (default:
#              the cores)
#   --load N   the busy processes of the load instead (default: twice the
#              cores for e2e, the cores for suites), for a machine that
#              others share
#   BUILD_DIR  the build tree of the e2e part (default build)
#   STRESS_DIR where the clones live (default build/stress); kept, so a
#              second call only builds what changed
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

runs=5
part=both
jobs="$(nproc)"
load=""
while [ $# -gt 0 ]; do
  case "$1" in
  --runs) runs="$2"; shift 2 ;;
  --part) part="$2"; shift 2 ;;
  --jobs) jobs="$2"; shift 2 ;;
  --load) load="$2"; shift 2 ;;
  *) echo "usage: tools/stress_suite.sh [--runs N] [--part e2e|suites|both]" \
       "[--jobs N] [--load N]" >&2
     exit 2 ;;
  esac
done
case "$part" in e2e | suites | both) ;; *) echo "no part $part" >&2; exit 2 ;; esac
command -v stress-ng >/dev/null ||
  { echo "stress-ng is missing (tools/setup.sh --tests installs it)" >&2; exit 2; }

build_dir="$(realpath -m "${BUILD_DIR:-build}")"
stress_dir="$(realpath -m "${STRESS_DIR:-$build_dir/stress}")"
cores="$(nproc)"
e2e_load="${load:-$((2 * cores))}"
suites_load="${load:-$cores}"

load_pid=""
suite_pids=()
stop_load() {
  if [ -n "$load_pid" ]; then
    kill "$load_pid" 2>/dev/null || true
    wait "$load_pid" 2>/dev/null || true
    load_pid=""
  fi
}
cleanup() {
  local pid
  for pid in "${suite_pids[@]}"; do
    # Each suite runs in a process group of its own (setsid).
    kill -TERM -- "-$pid" 2>/dev/null || true
  done
  stop_load
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# A CPU load of `workers` busy processes, bounded in time so that it never
# outlives a run that was killed outright.
start_load() {
  stress-ng --cpu "$1" --timeout 4h --quiet &
  load_pid=$!
}

# The failed tests of a ctest log, one line.
failed_tests() {
  sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\) (.*)$/\1/p' \
    "$1" | tr '\n' ' '
}

failures=0
report_run() {
  local what="$1" log="$2" status="$3" seconds="$4"
  if [ "$status" -eq 0 ]; then
    echo "$what: passed in ${seconds} s"
  else
    failures=$((failures + 1))
    echo "$what: FAILED in ${seconds} s: $(failed_tests "$log")(log $log)"
  fi
}

mkdir -p "$stress_dir"

if [ "$part" != suites ]; then
  [ -f "$build_dir/CTestTestfile.cmake" ] ||
    { echo "no build tree in $build_dir (tools/setup.sh --tests)" >&2; exit 2; }
  for ((run = 1; run <= runs; run++)); do
    log="$stress_dir/e2e-$run.log"
    start_load "$e2e_load"
    started=$SECONDS
    status=0
    ctest --test-dir "$build_dir" -R '^e2e_' -j"$jobs" --output-on-failure \
      >"$log" 2>&1 || status=$?
    stop_load
    report_run "e2e run $run/$runs under a load of $e2e_load" "$log" \
      "$status" $((SECONDS - started))
  done
fi

if [ "$part" != e2e ]; then
  commit="$(git rev-parse HEAD)"
  for clone in a b; do
    dir="$stress_dir/clone-$clone"
    if [ ! -d "$dir/.git" ]; then
      git clone -q --no-hardlinks "$root" "$dir"
    fi
    git -C "$dir" fetch -q "$root" "$commit"
    git -C "$dir" checkout -q --detach "$commit"
    echo "building $dir at $(git -C "$dir" log --oneline -1)"
    cmake -S "$dir" -B "$dir/build" -DPELOMIR_TESTS=ON -DPELOMIR_BENCH=ON \
      >"$stress_dir/configure-$clone.log" 2>&1
    cmake --build "$dir/build" -j"$jobs" >"$stress_dir/build-$clone.log" 2>&1 ||
      { echo "the clone $clone did not build: $stress_dir/build-$clone.log" >&2; exit 1; }
  done
  for ((run = 1; run <= runs; run++)); do
    start_load "$suites_load"
    suite_pids=()
    for clone in a b; do
      # Each in a session of its own (its process group to end it by),
      # noting its own status and time.
      setsid bash -c 'start=$SECONDS; status=0
        ctest --test-dir "$1" -j"$2" --output-on-failure >"$3" 2>&1 || status=$?
        echo "$status $((SECONDS - start))" >"$3.result"' suite \
        "$stress_dir/clone-$clone/build" "$jobs" \
        "$stress_dir/suite-$clone-$run.log" &
      suite_pids+=($!)
    done
    for pid in "${suite_pids[@]}"; do
      wait "$pid" || true
    done
    suite_pids=()
    stop_load
    for clone in a b; do
      log="$stress_dir/suite-$clone-$run.log"
      read -r status seconds <"$log.result" || { status=1; seconds=?; }
      report_run "suites run $run/$runs, clone $clone beside the other, under a load of $suites_load" \
        "$log" "$status" "$seconds"
    done
  done
fi

echo "stress: $failures failed run(s)"
[ "$failures" -eq 0 ]
