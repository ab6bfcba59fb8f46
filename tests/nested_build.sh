# SPDX-License-Identifier: GPL-2.0-or-later
# Builds a tree of a test's own (the sanitized suite, the fuzzers, the
# package) so that a suite, or two suites at once on one machine, never
# runs it out of memory: one such build at a time under each build tree
# (a lock file there), with as many compilers as the memory now free
# takes (about 1.5 GiB each), at least one and at most one a core, or
# at most JOBS when that is set (a machine shared with others).
# Source it; then: nested_build BUILD_TREE_ROOT CMAKE_BUILD_ARGUMENTS...

nested_build_jobs() {
  local cores available_kb jobs
  cores="${JOBS:-$(nproc)}"
  available_kb="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
  jobs=$((${available_kb:-0} / (1536 * 1024)))
  [ "$jobs" -le "$cores" ] || jobs="$cores"
  [ "$jobs" -ge 1 ] || jobs=1
  echo "$jobs"
}

nested_build() {
  local root="$1"
  shift
  mkdir -p "$root"
  (
    flock 8
    jobs="$(nested_build_jobs)"
    cmake --build "$@" -j"$jobs"
  ) 8>"$root/.nested-build.lock"
}
