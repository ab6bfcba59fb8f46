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
# With --trace it also prints the compositor's CPU every 5 s for the
# whole run (mutter's bursts).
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
  local before after start end t
  before="$(cpu_ns "$compositor_pid")"
  start="$(date +%s%N)"
  if [ -n "$trace" ]; then
    local last="$before" now
    for ((t = 5; t <= seconds; t += 5)); do
      sleep 5
      now="$(cpu_ns "$compositor_pid")"
      awk -v n="$name" -v t="$t" -v ran=$((now - last)) \
        'BEGIN { printf "  %s %4d s: %6.2f %%\n", n, t, ran / 5e7 }' >&2
      last="$now"
    done
  else
    sleep "$seconds"
  fi
  after="$(cpu_ns "$compositor_pid")"
  end="$(date +%s%N)"
  kill -TERM "$pid"
  wait_for_exit "$runner" || fail "$name did not end on SIGTERM"
  awk -v ran=$((after - before)) -v took=$((end - start)) \
    'BEGIN { printf "%.3f\n", 100 * ran / took }'
}

blink_cpu="$(measure blink "$blink" 2)"
game_cpu="$(measure game "$game")"
awk -v c="$compositor" -v g="$game_cpu" -v f="$blink_cpu" -v s="$seconds" '
BEGIN {
  ratio = f > 0 ? g / f : 1e9
  met = ratio <= 1.0 ? "yes" : "NO"
  printf "%-58s %8.3f %% %8.3f %% %6.2fx  <= 1.00x  %s\n",
    c " CPU, the game at its prompt vs the blink (" s " s)", g, f, ratio, met
  exit met == "yes" ? 0 : 1
}'
