#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the waiting game costs the compositor: the compositor's CPU while
# the game waits at its letter prompt (the question mark blinking) beside
# its CPU while the blinking floor (bench/blink, a bare Wayland client
# blinking the same block at the same rhythm) runs instead, in one
# private headless session of sway, mutter or kwin
# (tests/e2e/wayland_session.sh, desktop_session.sh), 1600x1200 at scale
# 1, the window at scale 2. The game has nothing set but the session's
# displays (DISPLAY too, under mutter and kwin), as from the menu.
# The figure is the median of one-second slices (see measure); with
# --trace every slice is printed too.
# Usage: bench/compositor_cpu.sh sway|mutter|kwin PELOMIR BLINK [SECONDS]
#        [--trace]
# Exit status: 0 the game at or below the floor, 1 above it, 2 a
# measurement failed, 77 no such compositor here.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
python=python3
source "$root/tests/e2e/wayland_session.sh"
source "$root/tests/e2e/desktop_session.sh"
fail() {
  echo "bench: $*" >&2
  exit 2
}
compositor="$1"
seconds="${4:-20}"
trace="${5:-}"
settle_seconds=3

make_work
make_session_user
game="$(install_program "$2")"
blink="$(install_program "$3")"
case "$compositor" in
sway)
  require_wayland_tools
  start_sway 1600x1200 1
  compositor_pid="$(compositor_process "${wl_pids[-1]}" sway)"
  ;;
mutter) start_mutter 1600x1200 ;;
kwin) start_kwin 1600x1200 1 ;;
*) fail "no compositor '$compositor' (sway, mutter or kwin)" ;;
esac
kill -0 "$compositor_pid" 2>/dev/null || fail "no $compositor process"
echo "bench: $compositor is process $compositor_pid ($(cat /proc/"$compositor_pid"/comm))" >&2

cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{ total += $1 } END { printf "%.0f\n", total }'
}

# The compositor's CPU in % of a core over `seconds`, from
# `settle_seconds` after PROGRAM [ARGS...] shows its window.
measure() {
  local name="$1"
  shift
  local dir="$WORK/$name" pid
  user_dir "$dir"
  printf 'KRST\r\nTRSK\r\n' >"$dir/BESEDE.TXT"
  [ -z "$made_user" ] || chown "$made_user:" "$dir/BESEDE.TXT"
  local env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null)
  [ -z "${DISPLAY:-}" ] || env+=("DISPLAY=$DISPLAY")
  (cd "$dir" && as_user "${env[@]}" sh -c 'echo $$ >run.pid && exec "$@"' \
    run "$@" >"$dir/run.out" 2>"$dir/run.err") &
  local runner=$!
  own_process "$runner"
  local i
  for ((i = 0; i < 100; i++)); do
    pid="$(cat "$dir/run.pid" 2>/dev/null || true)"
    [ -n "$pid" ] && break
    sleep 0.05
  done
  [ -n "$pid" ] || fail "$name did not start"
  sleep "$settle_seconds"
  kill -0 "$pid" 2>/dev/null || fail "$name ended: $(cat "$dir/run.err")"
  # One-second slices: mutter now and then spends a second or two
  # repainting in its software renderer whatever client it shows (the
  # blinking floor as much as the game; with no client it stays idle), and
  # such a burst landing in one run and not the other would decide the
  # comparison. The median slice is the cost of the waiting itself; the
  # mean is printed beside it.
  local slices=() last now last_ns now_ns t
  last="$(cpu_ns "$compositor_pid")"
  last_ns="$(date +%s%N)"
  for ((t = 1; t <= seconds; t++)); do
    sleep 1
    now="$(cpu_ns "$compositor_pid")"
    now_ns="$(date +%s%N)"
    slices+=("$(awk -v ran=$((now - last)) -v took=$((now_ns - last_ns)) \
      'BEGIN { printf "%.3f", 100 * ran / took }')")
    [ -z "$trace" ] || echo "  $name $t s: ${slices[-1]} %" >&2
    last="$now"
    last_ns="$now_ns"
  done
  kill -TERM "$pid"
  wait_for_exit "$runner" || fail "$name did not end on SIGTERM"
  # "median mean bursts", a burst a slice above five times the median.
  printf '%s\n' "${slices[@]}" | sort -g | awk '
    { v[NR] = $1; sum += $1 }
    END {
      median = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
      for (i = 1; i <= NR; i++) if (v[i] > 5 * median && v[i] > 1) bursts++
      printf "%.3f %.3f %d\n", median, sum / NR, bursts
    }'
}

read -r blink_cpu blink_mean blink_bursts < <(measure blink "$blink" 2)
read -r game_cpu game_mean game_bursts < <(measure game "$game")
[ -n "$blink_cpu" ] && [ -n "$game_cpu" ] || fail "no measurement"
echo "bench: $compositor's mean CPU (with its bursts): the game" \
  "$game_mean % ($game_bursts bursts of 1 s), the blink $blink_mean %" \
  "($blink_bursts)" >&2
awk -v c="$compositor" -v g="$game_cpu" -v f="$blink_cpu" -v s="$seconds" '
BEGIN {
  ratio = f > 0 ? g / f : 1e9
  met = ratio <= 1.0 ? "yes" : "NO"
  printf "%-58s %8.3f %% %8.3f %% %6.2fx  <= 1.00x  %s\n",
    c " CPU, the game at its prompt vs the blink (" s " s)", g, f, ratio, met
  exit met == "yes" ? 0 : 1
}'
