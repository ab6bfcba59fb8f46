#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SIGTERM, SIGINT and SIGHUP close the waiting game as its close button
# does, at the letter prompt and in the own-word entry: status 0, the word
# file as it was. The game sleeps on its display and a pipe its signal
# handler writes to, so the signal must wake that sleep (the game waits up
# to a second at a time). A SIGINT the game was started with ignored (a
# background job of a shell) stays ignored. A game that ended on an error
# and shows its box ends at once on SIGTERM, and the box's own process
# with it.
#
# Usage: close_signal_test.sh PELOMIR
set -euo pipefail
pelomir="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"

require_tools "$python"
start_xvfb 1280x1024
echo "Xvfb on $DISPLAY, scratch directory $WORK"

# Starts the game in its own directory with SIGINT at its default, or
# ignored given `ignore` (a shell's background jobs may start either way,
# so it is set, not inherited); sets game_pid once the prompt blinks.
start_game() {
  local dir="$1" ignore="${2:-}"
  mkdir -p "$dir"
  printf 'MIZA\r\n' >"$dir/BESEDE.TXT"
  (
    cd "$dir"
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null PELOMIR_TRACE="$dir/trace" \
      exec "$python" -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_IGN if sys.argv[1] else signal.SIG_DFL)
os.execv(sys.argv[2], sys.argv[2:])' "$ignore" "$pelomir" \
      >"$dir/game.out" 2>"$dir/game.err"
  ) &
  game_pid=$!
  own_process "$game_pid"
  # The blinking prompt: the game waits for a letter.
  wait_for_line "$dir/trace" '^present [0-9]+ 328 ' "$game_pid" >/dev/null
}

expect_closed_by() {
  local signal="$1" dir="$WORK/$1"
  start_game "$dir"
  kill -s "$signal" "$game_pid"
  wait_for_exit "$game_pid" || fail "the game did not end on SIG$signal"
  [ "$exit_status" -eq 0 ] ||
    fail "SIG$signal ended the game with status $exit_status:" \
      "$(cat "$dir/game.err")"
  [ "$(cat "$dir/BESEDE.TXT")" = $'MIZA\r' ] ||
    fail "the word file changed: $(od -c "$dir/BESEDE.TXT")"
  echo "SIG$signal: the game closed with status 0"
}

expect_closed_by TERM
expect_closed_by INT
expect_closed_by HUP

# In the own-word entry, with a letter typed.
dir="$WORK/entry"
start_game "$dir"
window="$(xdotool search --onlyvisible --pid "$game_pid" | head -n1)"
[ -n "$window" ] || fail "the game has no window"
timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key F2
# The entry's frame reaches the screen.
wait_for_line "$dir/trace" '^present [0-9]+ 30[0-9] ' "$game_pid" >/dev/null
xdotool key k
kill -s TERM "$game_pid"
wait_for_exit "$game_pid" || fail "the game did not end on SIGTERM in the entry"
[ "$exit_status" -eq 0 ] ||
  fail "SIGTERM in the entry gave status $exit_status: $(cat "$dir/game.err")"
[ "$(cat "$dir/BESEDE.TXT")" = $'MIZA\r' ] ||
  fail "the word file changed: $(od -c "$dir/BESEDE.TXT")"
echo "SIGTERM in the own-word entry: the game closed with status 0"

# The error box: a word file that cannot be read ends the game at start
# (memory of a process, unreadable at its start) and the box waits.
dir="$WORK/box"
mkdir -p "$dir"
ln -s /proc/self/mem "$dir/BESEDE.TXT"
(cd "$dir" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  exec "$pelomir" >"$dir/game.out" 2>"$dir/game.err") &
game_pid=$!
own_process "$game_pid"
box_pid=""
for ((i = 0; i < 200; i++)); do
  box_pid="$(pgrep -P "$game_pid" | head -n1 || true)"
  [ -n "$box_pid" ] && break
  kill -0 "$game_pid" 2>/dev/null ||
    fail "the game ended without its box: $(cat "$dir/game.err")"
  sleep 0.05
done
grep -qE '^(Napaka|error) 57: ' "$dir/game.err" ||
  fail "no error before the box: $(cat "$dir/game.err")"
if [ -z "$box_pid" ]; then
  # SDL may show the box in the game's own process.
  xdotool search --sync --onlyvisible --pid "$game_pid" >/dev/null ||
    fail "no error box"
fi
kill -s TERM "$game_pid"
wait_for_exit "$game_pid" || fail "the error box ignored SIGTERM"
[ "$exit_status" -eq 143 ] ||
  fail "SIGTERM on the error box gave status $exit_status"
if [ -n "$box_pid" ]; then
  for ((i = 0; i < 200; i++)); do
    kill -0 "$box_pid" 2>/dev/null || break
    sleep 0.05
  done
  ! kill -0 "$box_pid" 2>/dev/null ||
    fail "the error box's process $box_pid outlived the game"
  # The box's process alone, as a window manager might end it.
fi
echo "SIGTERM on the error box: the game and its box ended at once"

# SIGTERM to the box's own process ends it; the game then ends too.
dir="$WORK/box_child"
mkdir -p "$dir"
ln -s /proc/self/mem "$dir/BESEDE.TXT"
(cd "$dir" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
  exec "$pelomir" >"$dir/game.out" 2>"$dir/game.err") &
game_pid=$!
own_process "$game_pid"
box_pid=""
for ((i = 0; i < 200; i++)); do
  box_pid="$(pgrep -P "$game_pid" | head -n1 || true)"
  [ -n "$box_pid" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -n "$box_pid" ]; then
  kill -s TERM "$box_pid"
  wait_for_exit "$game_pid" || fail "the game outlived its box's process"
  [ "$exit_status" -eq 1 ] ||
    fail "the game ended with status $exit_status after its box"
  echo "SIGTERM to the box's process: the box and the game ended"
fi

# Started with SIGINT ignored, the game goes on; SIGTERM still closes it.
dir="$WORK/ignored"
start_game "$dir" ignore
kill -s INT "$game_pid"
sleep 1
kill -0 "$game_pid" 2>/dev/null ||
  fail "an ignored SIGINT ended the game: $(cat "$dir/game.err")"
kill -s TERM "$game_pid"
wait_for_exit "$game_pid" || fail "the game did not end on SIGTERM"
[ "$exit_status" -eq 0 ] || fail "SIGTERM gave status $exit_status"
echo "an ignored SIGINT stays ignored"

echo "PASS"
