# SPDX-License-Identifier: GPL-2.0-or-later
# Shared pieces of the end-to-end scripts: a private Xvfb, a scratch
# directory, and waiting for a program's report lines. Source it; it sets
# WORK (scratch directory) and DISPLAY, and cleans both up on exit.

skip_code=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Xvfb is the one thing whose absence skips the test; the other tools
# are part of the build's dependencies and missing them is a failure.
require_tools() {
  if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIP: Xvfb is not installed (apt-get install xvfb)"
    exit "$skip_code"
  fi
  local tool
  for tool in xdotool xwd "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
  done
}

x_pids=()
cleanup() {
  local pid
  for pid in "${x_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${x_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ -n "${WORK:-}" ] && [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$WORK"
  fi
}
trap cleanup EXIT
# Interrupted or ended from outside, the script still cleans up.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Remembers a background process to end with the script.
own_process() {
  x_pids+=("$1")
}

# Starts Xvfb on a free display number (it picks one itself and tells it
# through -displayfd) with a screen of the given size, 24 bits deep unless
# XVFB_DEPTH asks for another depth (16: a window surface SDL must convert).
start_xvfb() {
  local size="${1:-1280x1024}" depth="${XVFB_DEPTH:-24}"
  WORK="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-e2e.XXXXXX")"
  local fifo="$WORK/displayfd"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "${size}x${depth}" -nolisten tcp -noreset \
    3>"$fifo" >"$WORK/xvfb.log" 2>&1 &
  own_process $!
  local number=""
  read -r -t 20 number <"$fifo" || true
  [ -n "$number" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$number"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
}

# Waits (at most 20 s, so a broken program cannot hang the test) until
# `file` has a line matching `pattern`; prints that line.
wait_for_line() {
  local file="$1" pattern="$2" pid="${3:-}" i
  for ((i = 0; i < 400; i++)); do
    if grep -m1 -E "$pattern" "$file" 2>/dev/null; then
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      break
    fi
    sleep 0.05
  done
  fail "no line like '$pattern' in $file: $(cat "$file")"
}

# Starts PROGRAM [ARGS...] in DIR with the disk audio driver (its output in
# DIR/sound.raw, stdout and stderr in DIR/game.out and game.err, the notes
# it queued and the pictures it showed in its trace DIR/trace.txt); sets
# game_pid and game_window once its window is mapped, and gives that window
# the keyboard (no window manager may run, and xdotool's keys must reach it).
start_game() {
  local dir="$1" program="$2"
  shift 2
  (cd "$dir" && SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-disk}" \
    SDL_DISKAUDIOFILE="$dir/sound.raw" PELOMIR_TRACE="$dir/trace.txt" \
    exec "$program" "$@" >"$dir/game.out" 2>"$dir/game.err") &
  game_pid=$!
  own_process "$game_pid"
  game_window=""
  # Up to 30 s: a bound for a hang; a busy machine may start it slowly.
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    game_window="$(xdotool search --onlyvisible --pid "$game_pid" \
      --name '^Pelomir$' 2>/dev/null | head -n1 || true)"
    [ -n "$game_window" ] && break
    kill -0 "$game_pid" 2>/dev/null ||
      fail "the game ended at start: $(cat "$dir/game.err")"
    sleep 0.1
  done
  [ -n "$game_window" ] || fail "the game opened no window"
  timeout 5 xdotool windowfocus --sync "$game_window" 2>/dev/null || true
}

# The window with this exact title.
find_window() {
  local id
  id="$(xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)"
  [ -n "$id" ] || fail "no window titled $1"
  echo "$id"
}

# Whether `pid` ends within 30 s (a bound for a hang, not a speed);
# its exit status goes to `exit_status`.
wait_for_exit() {
  local pid="$1" deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      exit_status=0
      wait "$pid" || exit_status=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}

# CPU time in nanoseconds all threads of a process have run so far.
cpu_ns() {
  cat /proc/"$1"/task/*/schedstat | awk '{ total += $1 } END { print total }'
}
