#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game as a player meets it: the real program in its window on a
# private Xvfb with a Slovene keyboard, played with xdotool, its pictures
# held against the replay tool's screenshots after the same keys, its
# sound taken from SDL's disk driver, and the three ways it ends: after
# the statistics, after Esc when no round counts, and by the close button.
#
# Usage: game_window_test.sh PELOMIR PELOMIR_REPLAY
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"
source "$here/window_plan.sh"

require_tools "$python" setxkbmap
# 1600x1200 gives the window a scale of 2, so every screen pixel is a
# block of four window pixels.
start_xvfb 1600x1200
setxkbmap si || fail "the Slovene keyboard layout is missing"
echo "Xvfb on $DISPLAY (${XVFB_DEPTH:-24} bits), scratch directory $WORK"

# Run 2: F2 and an empty own word withdraw the only round; Esc in the
# interlude then ends the game without statistics.
withdrawn_plan=(
  "shot start $question_mark"
  "key F2 F2 0.5"
  "key Return Enter 1.0"
  "shot withdrawn $question_mark $esc_block $tipka_blocks $hopping_figure"
  "key Escape Esc 1.0"
)

expect_word_file() {
  local dir="$1" want="$2"
  printf '%s' "$want" >"$dir/want.txt"
  cmp -s "$dir/want.txt" "$dir/BESEDE.TXT" ||
    fail "the word file holds $(od -c "$dir/BESEDE.TXT" | head -n5)"
}

# --- A round with an own word, to the statistics ---------------------------
run="$WORK/game"
replay_dir="$WORK/game_replay"
run_replay "$replay_dir" "${game_plan[@]}"
[ "$(report_field "$replay_dir/report.json" rounds)" = \
  '[{"word": "zIcNICA", "word_index": 1, "outcome": "won", "mistakes": 6}]' ] ||
  fail "the replay played another game: $(cat "$replay_dir/report.json")"
mkdir -p "$run"
one_word_file "$run"
start_game "$run" "$pelomir"
play_in_window "$run" "$replay_dir/shots" "${game_plan[@]:0:${#game_plan[@]}-1}"
# The last key, on the statistics screen, ends the program.
last="$(now_ms)"
read -r _ key _ <<<"${game_plan[-1]}"
xdotool key "$key"
expect_clean_end "$run" "$last" 3000 "after the statistics"
# The own word is in the file as one more line, in UTF-8 as the file of
# plain capitals is the user's.
expect_word_file "$run" $'MIZA\r\nŽIČNICA\r\n'
cmp -s "$run/BESEDE.TXT" "$replay_dir/BESEDE.TXT" ||
  fail "the replay wrote another word file"
echo "the word file gained the line zIcNICA CR LF"

# The word file's signal "O6C32" (divisor 282, 32 fast ticks) and the key
# tone "O5E32" (divisor 451), as they reached the disk driver. It keeps
# the format the game asks for: 44100 Hz, mono, 16 bits.
"$python" "$here/check_sound.py" "$run/sound.raw" 44100 1 s16le \
  4231.1 54.93 "$run/trace.txt" >"$run/signal.out" ||
  fail "no word file signal in the sound: $(cat "$run/signal.out")"
"$python" "$here/check_sound.py" "$run/sound.raw" 44100 1 s16le \
  2645.6 54.93 "$run/trace.txt" >"$run/key_tone.out" ||
  fail "no key tone in the sound: $(cat "$run/key_tone.out")"
# Every letter the game took sounded its key tone, none was lost.
# They are the keys from the end of the own word to Esc.
letters=0
guessing=""
for line in "${game_plan[@]}"; do
  read -r kind key _ <<<"$line"
  case "$kind $key" in
  "key Return") guessing=yes ;;
  "key Escape") guessing="" ;;
  key\ *) [ -z "$guessing" ] || letters=$((letters + 1)) ;;
  esac
done
# The game's own trace tells which notes it queued (divisor 451 for 32
# fast ticks): the samples of a note queued late on a busy machine may
# be cut short.
tones="$(grep -cE '^note [0-9]+ [0-9]+ [0-9]+ 451 32 ' "$run/trace.txt")"
[ "$tones" -eq "$letters" ] ||
  fail "$tones key tones for $letters letters: $(grep '^note' "$run/trace.txt")"
echo "sound: the word file signal, and $tones key tones for $letters letters"

# --- The only round withdrawn: Esc ends without statistics --------------
run="$WORK/withdrawn"
replay_dir="$WORK/withdrawn_replay"
run_replay "$replay_dir" "${withdrawn_plan[@]}"
[ "$(report_field "$replay_dir/report.json" rounds_played)" = 0 ] ||
  fail "the replay counted the withdrawn round"
mkdir -p "$run"
one_word_file "$run"
start_game "$run" "$pelomir"
play_in_window "$run" "$replay_dir/shots" \
  "${withdrawn_plan[@]:0:${#withdrawn_plan[@]}-1}"
last="$(now_ms)"
xdotool key Escape
# The interlude finishes its cycle of half a second first.
expect_clean_end "$run" "$last" 2000 "after Esc with no round counted"
expect_word_file "$run" $'MIZA\r\n'

# --- The close button during the own-word entry --------------------------
run="$WORK/closed"
mkdir -p "$run"
one_word_file "$run"
start_game "$run" "$pelomir"
expect_picture "$run" "$WORK/game_replay/shots/start.png" "$question_mark"
xdotool key F2
sleep 0.5
xdotool key --delay 100 b c
sleep 0.3
last="$(now_ms)"
"$python" "$here/close_window.py" "$game_window"
expect_clean_end "$run" "$last" 2000 "by the close button"
expect_word_file "$run" $'MIZA\r\n'

echo "PASS"
