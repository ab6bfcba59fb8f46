#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game and the floor (bench/floor, a bare SDL2 window) on the same
# private headless sway in the same run (tests/e2e/wayland_session.sh:
# pixman, Mesa's software GL, a throwaway user under root), each with only
# SDL_VIDEODRIVER=wayland and SDL's disk sound driver into /dev/null, as
# the X11 figures are taken: the game's idle CPU at its waiting letter
# prompt and its peak memory there, beside the floor's at rest, as ratios.
# Usage: bench/wayland_pair.sh PELOMIR FLOOR
# Exit status: 0 both goals met, 1 a goal missed, 2 a measurement failed,
# 77 no Wayland session here (sway, grim or wtype missing, or sway cannot
# start).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
python=python3
source "$root/tests/e2e/wayland_session.sh"
fail() {
  echo "bench: $*" >&2
  exit 2
}

settle_seconds=3
cpu_seconds=5

require_wayland_tools
make_work
make_session_user
game="$(install_program "$1")"
floor="$(install_program "$2")"
start_sway 1600x1200 1
game_sound=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)

cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{ total += $1 } END { print total }'
}

# Starts PROGRAM [ARGS...] and prints "PERCENT_OF_A_CORE PEAK_KB" from
# `settle_seconds` after its window shows, over `cpu_seconds`.
measure() {
  local name="$1"
  shift
  local dir="$WORK/$name"
  user_dir "$dir"
  printf 'KRST\r\nTRSK\r\n' >"$dir/BESEDE.TXT"
  [ -z "$made_user" ] || chown "$made_user:" "$dir/BESEDE.TXT"
  start_game "$dir" "$@"
  sleep "$settle_seconds"
  local before after start end
  before="$(cpu_ns "$game_pid")"
  start="$(date +%s%N)"
  sleep "$cpu_seconds"
  after="$(cpu_ns "$game_pid")"
  end="$(date +%s%N)"
  local peak
  peak="$(awk '/^VmHWM:/ { print $2 }' /proc/"$game_pid"/status)"
  kill -TERM "$game_pid"
  wait_for_exit "$game_runner" || fail "$name did not end on SIGTERM"
  awk -v ran=$((after - before)) -v took=$((end - start)) -v kb="$peak" \
    'BEGIN { printf "%.4f %d\n", 100 * ran / took, kb }'
}

read -r floor_cpu floor_kb < <(measure floor "$floor" --audio)
read -r game_cpu game_kb < <(measure game "$game")

awk -v gc="$game_cpu" -v fc="$floor_cpu" -v gk="$game_kb" -v fk="$floor_kb" '
function row(what, g, f, unit, digits, most) {
  ratio = f > 0 ? g / f : 1e9
  met = ratio <= most ? "yes" : "NO"
  if (met == "NO") missed = 1
  printf "%-52s %10." digits "f %s %10." digits "f %s %6.2fx  <= %.2fx  %s\n",
    what, g, unit, f, unit, ratio, most, met
}
BEGIN {
  print "On Wayland (the game and the floor on one headless sway, pixman," \
    " in this run; disk sound driver)"
  printf "%-52s %12s %12s %7s  %8s  %s\n", "figure", "game", "floor",
    "ratio", "goal", "met"
  row("idle CPU at the letter prompt (% of a core)", gc, fc, "%", 3, 1.10)
  row("peak memory at the prompt (VmHWM, MiB)", gk / 1024, fk / 1024, "M",
    1, 1.25)
  exit missed
}'
