#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window game on Wayland, with nothing set but SDL_VIDEODRIVER=wayland:
# on a private headless sway, played with wtype, its window captured with
# grim and held pixel for pixel against the replay tool's screenshots
# after the same keys. The app id the dock matches with the menu entry;
# letters, F2 and an own word, Esc ending the game with status 0; the
# close button; --fullscreen with its black surround and Alt+Enter; and on
# outputs of scale 2 and 1.5 every game pixel a crisp block of screen
# pixels.
#
# Usage: wayland_window_test.sh PELOMIR PELOMIR_REPLAY
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
desktop_entry="$here/../../data/org.pelomir.Pelomir.desktop"
python="${PYTHON3:-python3}"
source "$here/wayland_session.sh"

require_wayland_tools "$python"
make_work
make_session_user
game="$(install_program "$pelomir")"
# 1600x1200 at scale 1: the window opens at scale 2, 1280x960.
start_sway 1600x1200 1
echo "sway on $WAYLAND_DISPLAY as $session_user, scratch directory $WORK"

# The window game's plan (keys as wtype -k names them), with a longer
# pause between the own word's keys for wtype's virtual keyboard.
typed=0.2
source "$here/game_plan.sh"
# F2 and an empty own word withdraw the only round; Esc then ends the
# game without statistics.
withdrawn_plan=(
  "shot start $question_mark"
  "key F2 F2 0.5"
  "key Return Enter 1.0"
  "shot withdrawn $question_mark $esc_block $tipka_blocks $hopping_figure"
  "key Escape Esc 1.0"
)

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

one_word_file() {
  printf 'MIZA\r\n' >"$1/BESEDE.TXT"
  [ -z "$made_user" ] || chown "$made_user:" "$1/BESEDE.TXT"
}

# A directory for one run of the game, owned by the session's user.
game_dir() {
  user_dir "$1"
  one_word_file "$1"
}

# Runs a plan through the replay tool; its screenshots go to DIR/shots.
run_replay() {
  local dir="$1" line kind a b c
  shift
  mkdir -p "$dir/shots"
  one_word_file "$dir"
  {
    echo "wait 1"
    for line in "$@"; do
      read -r kind a b c _ <<<"$line"
      case "$kind" in
      key) printf 'key %s\nwait %s\n' "$b" "$c" ;;
      shot) printf 'shot %s/shots/%s.png\n' "$dir" "$a" ;;
      esac
    done
  } >"$dir/script.txt"
  timeout 60 "$replay" --dir "$dir" "$dir/script.txt" >"$dir/report.json" ||
    fail "the replay failed: $(cat "$dir/report.json")"
}

# Captures the window until it matches the replay's screenshot (outside
# the masks), for at most 30 s (a busy machine may take long).
expect_picture() {
  local dir="$1" shot="$2" name
  shift 2
  name="$(basename "$shot" .png)"
  local args=() mask
  for mask in "$@"; do
    args+=(--mask "$mask")
  done
  local capture="$dir/$name.ppm" tries=0
  local deadline=$(($(now_ms) + 30000))
  while :; do
    tries=$((tries + 1))
    kill -0 "$game_runner" 2>/dev/null ||
      fail "the game ended before '$name': $(cat "$dir/game.err")"
    if capture_window "$capture" &&
      "$python" "$here/compare_ppm_with_replay.py" "$capture" "$shot" \
        "${args[@]}" >"$dir/compare.out" 2>&1; then
      echo "$name: $(tr '\n' ' ' <"$dir/compare.out")(capture $tries)"
      return 0
    fi
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.2
  done
  cat "$dir/compare.out" "$capture.err" >&2 || true
  fail "the window never showed the picture '$name' ($tries captures)"
}

play_in_window() {
  local dir="$1" shots="$2" line kind a b c
  shift 2
  for line in "$@"; do
    read -r kind a b c <<<"$line"
    case "$kind" in
    key)
      kill -0 "$game_runner" 2>/dev/null ||
        fail "the game ended before the key $a: $(cat "$dir/game.err")"
      type_keys -k "$a"
      sleep "$c"
      ;;
    shot)
      # shellcheck disable=SC2086 # the masks are separate words
      expect_picture "$dir" "$shots/$a.png" $b $c
      ;;
    esac
  done
}

expect_clean_end() {
  local dir="$1" what="$2"
  wait_for_exit "$game_runner" || fail "the game did not end $what"
  [ "$exit_status" -eq 0 ] ||
    fail "the game ended $what with status $exit_status:" \
      "$(cat "$dir/game.err")"
  echo "ended $what: status 0"
}

# Asks sway to close the game's window, as its close button does.
close_game() {
  local dir="$1"
  as_user swaymsg "[pid=$game_pid] kill" >/dev/null ||
    fail "sway could not close the window"
  expect_clean_end "$dir" "by closing the window"
}

wait_for_field() {
  local field="$1" want="$2" deadline=$((SECONDS + 30)) got=""
  while [ "$SECONDS" -le "$deadline" ]; do
    got="$(window_field "$game_pid" "$field" || true)"
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "the window's $field is '$got', not '$want'"
}

# The buffers and damage the game in `dir` gave the compositor (its
# WAYLAND_DEBUG=client messages on standard error, against its trace).
check_buffers() {
  local dir="$1"
  "$python" "$here/check_wayland_buffers.py" "$dir/game.err" \
    "$dir/trace.txt" >"$dir/buffers.out" 2>&1 ||
    fail "the game's buffers on $(basename "$dir"): $(cat "$dir/buffers.out")"
  echo "buffers: $(cat "$dir/buffers.out")"
}

# --- The app id, as the menu entry's StartupWMClass -----------------------
# A copy under another name: SDL would otherwise take the program's name.
wm_class="$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")"
[ -n "$wm_class" ] || fail "no StartupWMClass in $desktop_entry"
run="$WORK/class"
game_dir "$run"
cp "$game" "$WORK/bin/renamed-game"
start_game "$run" "$WORK/bin/renamed-game"
app_id="$(window_field "$game_pid" app_id)"
[ "$app_id" = "$wm_class" ] ||
  fail "the window's app id is '$app_id', the menu entry's class '$wm_class'"
echo "app id: $app_id, as StartupWMClass"
# Nothing but SDL's own notices on the way (no failure, no fallback).
close_game "$run"

# --- A round with an own word, to the statistics --------------------------
replay_dir="$WORK/game_replay"
run_replay "$replay_dir" "${game_plan[@]}"
grep -qE '"word": ?"zIcNICA"' "$replay_dir/report.json" ||
  fail "the replay played another game: $(cat "$replay_dir/report.json")"
run="$WORK/game"
game_dir "$run"
# The protocol as the game speaks it, and its trace of the pictures.
game_sound=(SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client
  "PELOMIR_TRACE=$run/trace.txt")
start_game "$run" "$game"
play_in_window "$run" "$replay_dir/shots" "${game_plan[@]}"
expect_clean_end "$run" "after the statistics"
unset game_sound
check_buffers "$run"
printf 'MIZA\r\nŽIČNICA\r\n' >"$WORK/want.txt"
cmp -s "$WORK/want.txt" "$run/BESEDE.TXT" ||
  fail "the word file holds $(od -c "$run/BESEDE.TXT" | head -n5)"
echo "the word file gained the line ŽIČNICA CR LF"

# --- The only round withdrawn: Esc ends without statistics ----------------
replay_dir="$WORK/withdrawn_replay"
run_replay "$replay_dir" "${withdrawn_plan[@]}"
run="$WORK/withdrawn"
game_dir "$run"
start_game "$run" "$game"
play_in_window "$run" "$replay_dir/shots" "${withdrawn_plan[@]}"
expect_clean_end "$run" "after Esc with no round counted"

# --- --fullscreen: the output covered, black round the picture; Alt+Enter -
start_shot="$WORK/game_replay/shots/start.png"
run="$WORK/fullscreen"
game_dir "$run"
game_sound=(SDL_AUDIODRIVER=dummy WAYLAND_DEBUG=client
  "PELOMIR_TRACE=$run/trace.txt")
start_game "$run" "$game" --fullscreen
unset game_sound
wait_for_field fullscreen_mode 1
wait_for_field rect "0 0 1600 1200"
# 1600x1200 holds the picture at scale 2 with bars of 160 and 120 pixels.
expect_picture "$run" "$start_shot" "$question_mark"
type_keys -M alt -k Return -m alt
wait_for_field fullscreen_mode 0
windowed="$(window_field "$game_pid" rect)"
read -r _ _ width height <<<"$windowed"
[ "$width $height" = "1280 960" ] ||
  fail "Alt+Enter left a window of $width x $height, not 1280 x 960"
expect_picture "$run" "$start_shot" "$question_mark"
type_keys -M alt -k Return -m alt
wait_for_field fullscreen_mode 1
expect_picture "$run" "$start_shot" "$question_mark"
close_game "$run"
check_buffers "$run"
echo "--fullscreen: the output; Alt+Enter: a window at $windowed and back"

# --- An output of scale 2: every game pixel a crisp block ----------------
set_output_scale 2
run="$WORK/scale2"
game_dir "$run"
start_game "$run" "$game"
expect_picture "$run" "$start_shot" "$question_mark"
read -r _ _ width height <<<"$(window_field "$game_pid" rect)"
"$python" "$here/compare_ppm_with_replay.py" --colours "$run/start.ppm" \
  >"$run/colours.txt"
echo "scale 2: a window of $width x $height on the desktop," \
  "$(cat "$run/colours.txt") colours in the capture"
close_game "$run"

# --- A fractional scale of 1.5: SDL gives the window a buffer of the
# output's own pixels, and the first window is sized so that they hold
# the picture at a whole scale: 854x640 on the desktop, 1281x960 pixels,
# the picture at scale 2, crisp. The output is 1923x1200, 1282x800 on the
# desktop: sway centres windows at whole desktop units, and an odd one
# (213 on 1280x800) would fall between screen pixels.
as_user swaymsg output HEADLESS-1 mode 1923x1200 >/dev/null ||
  fail "sway refused the mode 1923x1200"
set_output_scale 1.5
run="$WORK/scale1.5"
game_dir "$run"
start_game "$run" "$game"
expect_picture "$run" "$start_shot" "$question_mark"
read -r _ _ width height <<<"$(window_field "$game_pid" rect)"
[ "$width $height" = "854 640" ] ||
  fail "at 1.5 the first window is $width x $height, not 854 x 640"
grep -q 'scale 2,' "$run/compare.out" ||
  fail "at 1.5 the picture is not at scale 2: $(cat "$run/compare.out")"
echo "scale 1.5: a window of $width x $height on the desktop"
close_game "$run"

echo "PASS"
