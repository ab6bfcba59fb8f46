#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SIGTERM and SIGINT close the waiting game as its close button does:
# status 0, the word file as it was. The game sleeps on its display and
# a pipe its signal handler writes to, so the signal must wake that sleep
# (the game waits up to a second at a time). A SIGINT the game was started
# with ignored (a background job of a shell) stays ignored.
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
