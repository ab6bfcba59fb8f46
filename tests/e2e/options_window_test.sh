#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game's start options in a real window on a private Xvfb: the X11
# class desktops match the menu entry by, --dir and --user-words (the word
# file read and written there and nowhere else), --volume (the start-up
# signal at half the amplitude at 50, no sound device at all at 0), --word
# (the first round on the word, as the replay shows it; a refused word ends
# with status 2 before any window) and, under a window manager, --fullscreen (the window covers the screen and
# Alt+Enter brings the window back).
#
# Usage: options_window_test.sh PELOMIR PELOMIR_REPLAY
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"

require_tools "$python" setxkbmap xprop xwininfo openbox
start_xvfb 1600x1200
setxkbmap si || fail "the Slovene keyboard layout is missing"
echo "Xvfb on $DISPLAY, scratch directory $WORK"

# The word file's signal "O6C32": divisor 282 for 32 fast ticks.
signal_hz=4231.1
signal_ms=54.93

# Closes the window and expects a clean end.
close_game() {
  local dir="$1"
  "$python" "$here/close_window.py" "$game_window"
  wait_for_exit "$game_pid" || fail "the close button did not end the game"
  [ "$exit_status" -eq 0 ] ||
    fail "the game ended with status $exit_status: $(cat "$dir/game.err")"
}

# Waits (at most 30 s) until the game in `dir` has rendered the word
# file's signal into its sound, as its trace and samples show.
wait_for_signal() {
  local dir="$1" deadline=$((SECONDS + 30))
  until "$python" "$here/check_sound.py" "$dir/sound.raw" 44100 1 s16le \
    "$signal_hz" "$signal_ms" "$dir/trace.txt" >"$dir/signal.out" 2>&1; do
    [ "$SECONDS" -le "$deadline" ] ||
      fail "no word file signal in $dir: $(cat "$dir/signal.out")"
    kill -0 "$game_pid" 2>/dev/null ||
      fail "the game ended before its signal: $(cat "$dir/game.err")"
    sleep 0.1
  done
}

# Waits (at most 30 s) until the file `file` ends in `tail`.
wait_for_file_end() {
  local file="$1" tail="$2" deadline=$((SECONDS + 30))
  until [ -f "$file" ] && [ "$(tail -c "${#tail}" "$file" | od -An -tx1)" = \
    "$(printf '%s' "$tail" | od -An -tx1)" ]; do
    [ "$SECONDS" -le "$deadline" ] ||
      fail "$file does not end in $tail: $(od -c "$file" | tail -n 3)"
    sleep 0.1
  done
}

# Waits (at most 30 s) until the game's trace has more than `after` lines
# and one past them matches `pattern`.
wait_for_trace() {
  local dir="$1" after="$2" pattern="$3" deadline=$((SECONDS + 30))
  until tail -n +"$((after + 1))" "$dir/trace.txt" 2>/dev/null |
    grep -qE "$pattern"; do
    [ "$SECONDS" -le "$deadline" ] ||
      fail "no trace line like '$pattern': $(cat "$dir/trace.txt")"
    kill -0 "$game_pid" 2>/dev/null ||
      fail "the game ended: $(cat "$dir/game.err")"
    sleep 0.05
  done
}

# F2 and the own word KOLO at the first letter prompt (its question mark
# blinks: a picture of that area alone), once the entry has drawn its
# screen, then the close button once the word is in `words`.
add_own_word_and_close() {
  local dir="$1" words="$2" lines
  wait_for_trace "$dir" 0 '^present [0-9]+ 328 210 334 219$'
  lines="$(wc -l <"$dir/trace.txt")"
  xdotool key F2
  # The key, then a picture of the entry's screen (not the question mark).
  wait_for_trace "$dir" "$lines" '^key [0-9]+ 0 60 '
  lines="$(grep -nE '^key [0-9]+ 0 60 ' "$dir/trace.txt" | tail -n1 | cut -d: -f1)"
  wait_for_trace "$dir" "$lines" '^present [0-9]+ [0-9]+ [0-9]+ [0-9]+ [0-9]+$'
  xdotool key --delay 150 k o l o Return
  wait_for_file_end "$words" "KOLO"$'\r\n'
  close_game "$dir"
}

# The window's geometry as "X Y WIDTH HEIGHT".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF }
    /Absolute upper-left Y/ { y = $NF } /Width:/ { w = $NF }
    /Height:/ { h = $NF } END { print x, y, w, h }'
}

# --- The window's class ------------------------------------------------
# A copy under another name: SDL would otherwise take the program's name,
# and the class would be right by chance.
run="$WORK/class"
mkdir -p "$run"
cp "$pelomir" "$run/renamed-game"
start_game "$run" "$run/renamed-game"
class="$(xprop -id "$game_window" WM_CLASS)"
[ "$class" = 'WM_CLASS(STRING) = "pelomir", "pelomir"' ] ||
  fail "the window's class is $class"
echo "class: $class"
close_game "$run"

# --- --dir: the word file in DIR, not in the working directory ----------
run="$WORK/dir"
mkdir -p "$run/cwd" "$run/words"
printf 'MIZA\r\n' >"$run/words/BESEDE.TXT"
start_game "$run/cwd" "$pelomir" --dir "$run/words"
wait_for_signal "$run/cwd"
add_own_word_and_close "$run/cwd" "$run/words/BESEDE.TXT"
printf 'MIZA\r\nKOLO\r\n' >"$run/want.txt"
cmp -s "$run/want.txt" "$run/words/BESEDE.TXT" ||
  fail "--dir: the word file holds $(od -c "$run/words/BESEDE.TXT")"
[ ! -e "$run/cwd/BESEDE.TXT" ] ||
  fail "--dir: a word file appeared in the working directory"
# The signal that says the words came from the file was waited for.
cat "$run/cwd/signal.out"
echo "--dir: the word file there was read and gained the line KOLO"

# --- --user-words: the user's data directory, made on the first start -----
run="$WORK/user"
mkdir -p "$run/cwd"
XDG_DATA_HOME="$run/data" start_game "$run/cwd" "$pelomir" --user-words
[ -d "$run/data/pelomir" ] || fail "--user-words made no directory"
[ "$(stat -c %a "$run/data/pelomir")" = 700 ] ||
  fail "--user-words: the directory is not private"
words="$run/data/pelomir/BESEDE.TXT"
add_own_word_and_close "$run/cwd" "$words"
[ -f "$words" ] || fail "--user-words: no word file in $run/data/pelomir"
[ "$(tail -c 6 "$words" | od -An -c | tr -s ' ')" = " K O L O \r \n" ] ||
  fail "--user-words: the word file ends in $(tail -c 16 "$words" | od -c)"
[ ! -e "$run/cwd/BESEDE.TXT" ] ||
  fail "--user-words: a word file appeared in the working directory"
# The next start finds the file there: the word file's signal.
rm -f "$run/cwd/sound.raw" "$run/cwd/trace.txt"
XDG_DATA_HOME="$run/data" start_game "$run/cwd" "$pelomir" --user-words
wait_for_signal "$run/cwd"
close_game "$run/cwd"
echo "--user-words: $run/data/pelomir made, its word file written and read"

# --- --volume: the amplitude scales; 0 opens no sound device --------------
for volume in 100 50 0; do
  run="$WORK/volume$volume"
  mkdir -p "$run"
  printf 'MIZA\r\n' >"$run/BESEDE.TXT"
  start_game "$run" "$pelomir" --volume "$volume"
  if [ "$volume" -gt 0 ]; then
    wait_for_signal "$run"
  else
    # No sound device: the note is queued all the same.
    wait_for_line "$run/trace.txt" '^note .* 282 32 ' "$game_pid" >/dev/null
  fi
  close_game "$run"
done
"$python" "$here/compare_volume.py" "$WORK/volume100/sound.raw" \
  "$WORK/volume50/sound.raw" 44100 1 s16le "$signal_hz" "$signal_ms" 0.5 ||
  fail "--volume 50 is not half the amplitude of 100"
[ ! -e "$WORK/volume0/sound.raw" ] ||
  fail "--volume 0 opened the sound device"
[ ! -s "$WORK/volume0/game.err" ] ||
  fail "--volume 0 said something: $(cat "$WORK/volume0/game.err")"
echo "--volume 0: no sound device opened, nothing said"

# --- --word: the first round on the given word, as the replay shows it ----
run="$WORK/word"
mkdir -p "$run/replay"
printf 'wait 1\nshot %s\n' "$run/replay/start.png" >"$run/replay/script.txt"
"$replay" --dir "$run/replay" --word žirafa "$run/replay/script.txt" \
  >"$run/replay/report.json" || fail "the replay with --word failed"
start_game "$run" "$pelomir" --word žirafa
matched=""
for _ in $(seq 1 150); do
  xwd -id "$game_window" -silent >"$run/word.xwd"
  if "$python" "$here/compare_with_replay.py" "$run/word.xwd" \
    "$run/replay/start.png" --mask 328,209,8,14 >"$run/compare.out" 2>&1; then
    matched=yes
    break
  fi
  sleep 0.2
done
cat "$run/compare.out"
[ -n "$matched" ] || fail "--word: the window does not show the replay's round"
close_game "$run"
[ ! -e "$run/BESEDE.TXT" ] && [ ! -e "$run/replay/BESEDE.TXT" ] ||
  fail "--word: a word file was written"
# A refused word ends before any window, with its reason.
status=0
(cd "$run" && exec "$pelomir" --word 12) >"$run/refused.out" \
  2>"$run/refused.err" || status=$?
[ "$status" -eq 2 ] || fail "--word 12: status $status: $(cat "$run/refused.err")"
grep -qF 'pelomir: --word: "1" cannot be typed into an own word' \
  "$run/refused.err" || fail "--word 12 said: $(cat "$run/refused.err")"
# By the window's class: in a UTF-8 locale the game's title is a UTF8_STRING,
# which xdotool's --name does not read.
[ -z "$(xdotool search --class '^pelomir$' 2>/dev/null || true)" ] ||
  fail "--word 12: a window is open"
echo "--word: the window starts on ŽIRAFA as the replay does; --word 12" \
  "ends with status 2 and no window"

# --- --fullscreen, under a window manager as on a desktop -----------------
openbox >"$WORK/openbox.log" 2>&1 &
own_process $!
for _ in $(seq 1 300); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
    break
  sleep 0.1
done
screen="0 0 1600 1200"
run="$WORK/windowed"
mkdir -p "$run"
start_game "$run" "$pelomir"
sleep 0.5
windowed="$(geometry "$game_window")"
[ "$windowed" != "$screen" ] || fail "without --fullscreen the window covers the screen"
close_game "$run"

run="$WORK/fullscreen"
mkdir -p "$run/replay"
printf 'MIZA\r\n' >"$run/BESEDE.TXT"
printf 'MIZA\r\n' >"$run/replay/BESEDE.TXT"
printf 'wait 1\nshot %s\n' "$run/replay/start.png" >"$run/replay/script.txt"
"$replay" --dir "$run/replay" "$run/replay/script.txt" >/dev/null ||
  fail "the replay of the start failed"
start_game "$run" "$pelomir" --fullscreen
shown=""
for _ in $(seq 1 300); do
  shown="$(geometry "$game_window")"
  [ "$shown" = "$screen" ] && break
  sleep 0.1
done
[ "$shown" = "$screen" ] || fail "--fullscreen: the window is at $shown"
# The picture, at the screen's whole scale between black bars. The
# question mark blinks.
matched=""
for _ in $(seq 1 150); do
  xwd -id "$game_window" -silent >"$run/full.xwd"
  if "$python" "$here/compare_with_replay.py" "$run/full.xwd" \
    "$run/replay/start.png" --mask 328,209,8,14 >"$run/compare.out" 2>&1; then
    matched=yes
    break
  fi
  sleep 0.2
done
cat "$run/compare.out"
[ -n "$matched" ] || fail "--fullscreen: the picture is not on the screen"
xdotool key alt+Return
back=""
for _ in $(seq 1 300); do
  back="$(geometry "$game_window")"
  [ "$back" != "$screen" ] && break
  sleep 0.1
done
[ "$back" != "$screen" ] || fail "--fullscreen: Alt+Enter left it full screen"
close_game "$run"
echo "--fullscreen: $shown; a window of $windowed without it;" \
  "Alt+Enter: $back"

echo "PASS"
