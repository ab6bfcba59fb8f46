#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window game on GNOME's or KDE's compositor as a desktop user starts
# it from the menu: nothing set but the session's DISPLAY and
# WAYLAND_DISPLAY (desktop_session.sh: mutter headless or kwin on its
# virtual framebuffer, each with its own Xwayland, as a throwaway user).
# The game is a Wayland client there, not Xwayland's; its first window
# fits the output with the title bar and is not maximized; without a
# libdecor plugin it opens all the same and says so in one line; its start
# screen and a round with an own word equal the replay tool's shots pixel
# for pixel; Esc and a close request end it with status 0 and the word
# file whole; and at an output scale of 1.5 every game pixel is still a
# crisp square. Pictures of the whole output come from the compositor's
# own screen cast or screenshot, keys from its remote desktop or fake
# input (desktop_driver.py).
#
# Usage: desktop_window_test.sh mutter|kwin PELOMIR PELOMIR_REPLAY [FAKE_KEYS]
set -euo pipefail
compositor="$1"
pelomir="$(realpath "$2")"
replay="$(realpath "$3")"
fake_keys="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
# Debian's own Python, whose D-Bus and GObject bindings the driver uses.
python=/usr/bin/python3
source "$here/wayland_session.sh"
source "$here/desktop_session.sh"

"$python" -c 'import dbus, gi' 2>/dev/null ||
  skip "python3-dbus or python3-gi is missing (tools/setup.sh --tests)"
if [ "$compositor" = kwin ] && [ -z "$fake_keys" ]; then
  skip "no fake_keys tool was built (wayland-scanner, plasma-wayland-protocols)"
fi
make_work
make_session_user
game="$(install_program "$pelomir")"
[ -z "$fake_keys" ] || fake_keys="$(install_program "$fake_keys")"
driver_script="$(install_program "$here/desktop_driver.py")"

# About 1920x1440: at scale 1 the window opens at scale 2 with room for
# its title bar; at 1.5 the desktop is about 1280x960 units, where it
# opens at 854x640 units, 1281x960 pixels, the picture at scale 2. The
# compositor places the window at whole desktop units, and at 1.5 an odd
# one falls between two of the output's pixels, which then blurs every
# client alike: the size puts the picture at even units, where mutter
# places its framed window and where kwin centres its window.
case "$compositor" in
mutter) size=1926x1449 ;;
*) size=1923x1446 ;;
esac
driver_pid=""
start_desktop() {
  local scale="$1"
  case "$compositor" in
  mutter) start_mutter "$size" cast ;;
  kwin) start_kwin "$size" "$scale" ;;
  *) fail "no compositor '$compositor'" ;;
  esac
  echo "$compositor on $WAYLAND_DISPLAY and $DISPLAY as $session_user"
  mkfifo "$WORK/commands" "$WORK/replies"
  [ -z "$made_user" ] || chown "$made_user:" "$WORK/commands" "$WORK/replies"
  local args=("$compositor" "$WORK/commands" "$WORK/replies")
  [ -z "$fake_keys" ] || args+=(--keys "$fake_keys")
  in_desktop "$python" "$driver_script" "${args[@]}" \
    >"$WORK/driver.log" 2>&1 &
  own_process $!
  driver_pid=$!
  exec 7>"$WORK/commands" 8<"$WORK/replies"
  local answer
  read -r -t 30 answer <&8 || answer="error no answer: $(cat "$WORK/driver.log")"
  [ "$answer" = "ok ready" ] ||
    skip "$compositor cannot be driven here: $answer"
}

# One command to the driver; its answer in `answer`, failing on an error.
drive() {
  echo "$*" >&7
  read -r -t 30 answer <&8 ||
    fail "the driver did not answer '$*': $(tail -n 5 "$WORK/driver.log")"
  [ "${answer%% *}" = ok ] || fail "the driver failed on '$*': $answer"
}

# Evdev key codes on the output's keyboard: kwin's Slovene one, where Č
# and Ž are keys of their own, or mutter's US one (mutter alone keeps its
# built-in keyboard; the desktop's layouts are gnome-shell's to set).
declare -A key_codes=(
  [Escape]=1 [Return]=28 [F2]=60 [a]=30 [b]=48 [c]=46 [d]=32 [f]=33 [g]=34
  [h]=35 [i]=23 [n]=49 [x]=45
)
if [ "$compositor" = kwin ]; then
  key_codes+=([ccaron]=39 [zcaron]=43)
else
  key_codes+=([z]=44)
fi
type_key() {
  [ -n "${key_codes[$1]:-}" ] || fail "no key code for $1"
  drive key "${key_codes[$1]}"
}

typed=0.3
source "$here/game_plan.sh"
own_word=zIcNICA
# The word file is plain ASCII, so the game writes the own word in UTF-8.
own_line=ŽIČNICA
if [ -z "${key_codes[zcaron]:-}" ]; then
  # The same round without carons: the own word ZICNICA, Z for Ž, and C
  # once for C and Č.
  own_word=ZICNICA
  own_line=ZICNICA
  plan=()
  for line in "${game_plan[@]}"; do
    case "$line" in
    "key ccaron č $no_blink") continue ;;
    "key zcaron"*) line="key z z ${line##* }" ;;
    "key ccaron"*) line="key c c ${line##* }" ;;
    esac
    plan+=("$line")
  done
  game_plan=("${plan[@]}")
fi
withdrawn_plan=(
  "shot start $question_mark"
  "key F2 F2 0.5"
  "key Return Enter 1.0"
  "shot withdrawn $question_mark $esc_block $tipka_blocks $hopping_figure"
  "key Escape Esc 1.0"
)

one_word_file() {
  printf 'MIZA\r\n' >"$1/BESEDE.TXT"
  [ -z "$made_user" ] || chown "$made_user:" "$1/BESEDE.TXT"
}

game_dir() {
  user_dir "$1"
  one_word_file "$1"
}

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

# Starts the game in DIR as from the menu: the session's displays and
# nothing else (SDL's dummy sound: no sound server for the throwaway
# user), with more NAME=VALUE settings given first.
start_game() {
  local dir="$1"
  shift
  rm -f "$dir/game.pid"
  (cd "$dir" && in_desktop "WAYLAND_DISPLAY=$WAYLAND_DISPLAY" \
    SDL_AUDIODRIVER=dummy "$@" sh -c 'echo $$ >game.pid && exec "$0"' \
    "$game" >"$dir/game.out" 2>"$dir/game.err") &
  game_runner=$!
  own_process "$game_runner"
  local deadline=$((SECONDS + 30))
  game_pid=""
  while [ "$SECONDS" -le "$deadline" ]; do
    game_pid="$(cat "$dir/game.pid" 2>/dev/null || true)"
    [ -n "$game_pid" ] && return 0
    sleep 0.05
  done
  fail "the game did not start: $(cat "$dir/game.err")"
}

# A game that ended where it should still run: how it ended, what it
# said, and whether the compositor is still there and what it said last.
game_gone() {
  local dir="$1" what="$2" status=0 state=running
  wait "$game_runner" || status=$?
  kill -0 "$compositor_pid" 2>/dev/null || state=gone
  fail "the game ended with status $status before $what;" \
    "it said: $(tail -n 5 "$dir/game.err" "$dir/game.out" 2>&1);" \
    "$compositor $state, its log: $(tail -n 8 "$WORK/$compositor.log")"
}

now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# Captures the output until the game's picture in it matches the
# replay's screenshot (outside the masks), for at most 15 s.
expect_picture() {
  local dir="$1" shot="$2" name
  shift 2
  name="$(basename "$shot" .png)"
  local args=() mask
  for mask in "$@"; do
    args+=(--mask "$mask")
  done
  local tries=0 deadline=$(($(now_ms) + 15000))
  while :; do
    tries=$((tries + 1))
    kill -0 "$game_runner" 2>/dev/null || game_gone "$dir" "'$name'"
    drive shot "$dir/output.ppm"
    if "$python" "$here/find_picture.py" "$dir/output.ppm" "$shot" \
      "$dir/$name.ppm" >"$dir/find.out" 2>&1 &&
      "$python" "$here/compare_ppm_with_replay.py" "$dir/$name.ppm" "$shot" \
        "${args[@]}" >"$dir/compare.out" 2>&1; then
      echo "$name: $(cat "$dir/find.out"), $(tail -n 1 "$dir/compare.out")" \
        "(capture $tries)"
      return 0
    fi
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.3
  done
  cp "$dir/output.ppm" "$WORK/failed-$name.ppm" 2>/dev/null || true
  cat "$dir/find.out" "$dir/compare.out" >&2 || true
  fail "the output never showed the picture '$name' ($tries captures)"
}

play_in_window() {
  local dir="$1" shots="$2" line kind a b c
  shift 2
  for line in "$@"; do
    read -r kind a b c <<<"$line"
    case "$kind" in
    key)
      kill -0 "$game_runner" 2>/dev/null || game_gone "$dir" "the key $a"
      type_key "$a"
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
  if ! wait_for_exit "$game_runner"; then
    grep -qE 'xdg_toplevel@[0-9]+\.close\(\)' "$dir/game.err" 2>/dev/null &&
      fail "the game did not end $what, though it was sent one"
    fail "the game did not end $what"
  fi
  [ "$exit_status" -eq 0 ] ||
    fail "the game ended $what with status $exit_status:" \
      "$(cat "$dir/game.err")"
  echo "ended $what: status 0"
}

# Asks the compositor to close the game's window, as its close button
# does: mutter's Alt+F4, kwin's closeWindow() from a script of its own.
# Mutter closes the window that has the keyboard, so Alt+F4 waits until
# the game's window has it; a close request the game was never sent (keys
# a busy compositor let go, a script kwin had not run yet) is asked
# again, while one the game was sent must end it (the game's Wayland log,
# WAYLAND_DEBUG=client, tells which).
wait_for_log() {
  local dir="$1" pattern="$2" seconds="$3" deadline
  deadline=$(($(now_ms) + seconds * 1000))
  until grep -qE "$pattern" "$dir/game.err"; do
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

close_game() {
  local dir="$1"
  case "$compositor" in
  mutter)
    wait_for_log "$dir" 'wl_keyboard@[0-9]+\.enter\(' 30 ||
      fail "the game's window never got the keyboard"
    local try
    for try in 1 2 3; do
      drive keys 56+62
      if wait_for_log "$dir" 'xdg_toplevel@[0-9]+\.close\(\)' 10; then
        break
      fi
    done
    ;;
  kwin)
    local script="$WORK/home/close.js" try name id sent
    cat >"$script" <<'EOS'
for (const window of workspace.clientList()) {
  if (window.resourceClass == "pelomir") window.closeWindow();
}
EOS
    [ -z "$made_user" ] || chown "$made_user:" "$script"
    for try in 1 2 3; do
      name="pelomir-close-$try-$RANDOM"
      id="$(in_desktop dbus-send --session --print-reply --dest=org.kde.KWin \
        /Scripting org.kde.kwin.Scripting.loadScript "string:$script" \
        "string:$name" | sed -n 's/.*int32 //p')"
      [ -n "$id" ] || fail "kwin did not load the closing script"
      # start() runs the scripts loaded and not yet running, once a
      # query of its own has ended: late on a busy machine.
      in_desktop dbus-send --session --print-reply --dest=org.kde.KWin \
        /Scripting org.kde.kwin.Scripting.start >/dev/null ||
        fail "kwin did not run the closing script"
      sent=0
      wait_for_log "$dir" 'xdg_toplevel@[0-9]+\.close\(\)' 10 || sent=$?
      # Unloaded, a script not run yet cannot close a later game.
      in_desktop dbus-send --session --print-reply --dest=org.kde.KWin \
        /Scripting org.kde.kwin.Scripting.unloadScript "string:$name" \
        >/dev/null || true
      [ "$sent" -ne 0 ] || break
    done
    ;;
  esac
  wait_for_log "$dir" 'xdg_toplevel@[0-9]+\.close\(\)' 0 ||
    fail "$compositor sent the game no close request in 3 tries"
  expect_clean_end "$dir" "by a close request"
}

word_file_is() {
  local dir="$1" want="$2"
  printf "$want" >"$WORK/want.txt"
  cmp -s "$WORK/want.txt" "$dir/BESEDE.TXT" ||
    fail "the word file holds $(od -c "$dir/BESEDE.TXT" | head -n5)"
}

start_desktop 1

# --- A Wayland client with DISPLAY set too, at a scale that fits ----------
replay_dir="$WORK/withdrawn_replay"
run_replay "$replay_dir" "${withdrawn_plan[@]}"
start_shot="$replay_dir/shots/start.png"
run="$WORK/client"
game_dir "$run"
start_game "$run" WAYLAND_DEBUG=client
expect_picture "$run" "$start_shot" "$question_mark"
grep -q 'xdg_toplevel@[0-9]*\.set_app_id("pelomir")' "$run/game.err" ||
  fail "the game is no Wayland client: $(grep -v '^\[' "$run/game.err" | head)"
if in_desktop xwininfo -root -tree 2>/dev/null | grep -q '"Pelomir"'; then
  fail "the game has a window on Xwayland's $DISPLAY"
fi
grep -q 'picture at .*, scale 2' "$run/find.out" ||
  fail "the first window is not at scale 2 on $size: $(cat "$run/find.out")"
echo "a Wayland client with DISPLAY=$DISPLAY set, at scale 2 on $size"

# The waiting game's damage: while the question mark blinks (its block of
# 7x10 screen pixels, 14x20 at scale 2), the picture's own surface is
# committed with that block alone, and SDL's surface, which SDL damages
# whole, is not committed at all.
blinks() {
  grep -cE 'wl_surface@[0-9]+\.damage_buffer\([0-9]+, [0-9]+, 14, 20\)' \
    "$run/game.err" || true
}
wait_for_blinks() {
  local want="$1" deadline=$(($(now_ms) + 15000))
  while [ "$(blinks)" -lt "$want" ]; do
    [ "$(now_ms)" -lt "$deadline" ] ||
      fail "the question mark did not blink $want times: $(blinks)"
    sleep 0.1
  done
}
sdl_surface="$(sed -nE \
  's/.*get_xdg_surface\(new id xdg_surface@[0-9]+, wl_surface@([0-9]+)\).*/\1/p' \
  "$run/game.err" | head -n1)"
[ -n "$sdl_surface" ] || fail "no xdg_surface in the game's Wayland log"
sdl_commits() {
  grep -c "wl_surface@$sdl_surface\.commit()" "$run/game.err" || true
}
wait_for_blinks 2
blinked="$(blinks)"
committed="$(sdl_commits)"
wait_for_blinks $((blinked + 4))
[ "$(sdl_commits)" -eq "$committed" ] ||
  fail "SDL's surface was committed $(($(sdl_commits) - committed)) times" \
    "during 4 blinks"
echo "4 blinks: their 14x20 damage on the picture's surface, no commit of" \
  "SDL's surface"
close_game "$run"
word_file_is "$run" 'MIZA\r\n'

# --- No libdecor plugin: the window opens all the same, and one line says
# why it may have no title bar ----------------------------------------------
run="$WORK/no_plugin"
game_dir "$run"
user_dir "$WORK/no-plugins"
start_game "$run" LIBDECOR_PLUGIN_DIR="$WORK/no-plugins" WAYLAND_DEBUG=client
expect_picture "$run" "$start_shot" "$question_mark"
close_game "$run"
# What the game said, without the Wayland log's lines ("[time] ...").
grep -v '^\[' "$run/game.err" >"$run/said.txt" || true
[ "$(wc -l <"$run/said.txt")" -le 1 ] ||
  fail "without a libdecor plugin the game said: $(cat "$run/said.txt")"
grep -q 'libdecor-0-plugin-1-cairo' "$run/said.txt" ||
  fail "without a libdecor plugin the game did not say so: $(cat "$run/said.txt")"
echo "without a libdecor plugin: $(cat "$run/said.txt")"

# --- A round with an own word, to the statistics --------------------------
replay_dir="$WORK/game_replay"
run_replay "$replay_dir" "${game_plan[@]}"
grep -qE "\"word\": ?\"$own_word\"" "$replay_dir/report.json" ||
  fail "the replay played another game: $(cat "$replay_dir/report.json")"
run="$WORK/game"
game_dir "$run"
start_game "$run"
play_in_window "$run" "$replay_dir/shots" "${game_plan[@]}"
expect_clean_end "$run" "after the statistics"
word_file_is "$run" "MIZA\\r\\n$own_line\\r\\n"
echo "the word file gained the line $own_line CR LF"

# --- Esc with the only round withdrawn ------------------------------------
run="$WORK/withdrawn"
game_dir "$run"
start_game "$run"
play_in_window "$run" "$WORK/withdrawn_replay/shots" "${withdrawn_plan[@]}"
expect_clean_end "$run" "after Esc with no round counted"
word_file_is "$run" 'MIZA\r\n'

# --- An output scale of 1.5: crisp squares of whole pixels, the window
# sized so that its pixels hold the picture at a whole scale ---------------
if [ "$compositor" = mutter ]; then
  drive scale 1.5
  [ "${answer#ok }" = 1.5 ] || skip "mutter offers no scale 1.5 here: $answer"
else
  echo quit >&7
  exec 7>&- 8<&-
  kill "$compositor_pid" "$driver_pid" 2>/dev/null || true
  wait "$driver_pid" 2>/dev/null || true
  # Its socket's lock and its binary's copy are free only once it is gone.
  deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    kill -0 "$compositor_pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$WORK/commands" "$WORK/replies" "$WORK/home/kwin.env"
  start_desktop 1.5
fi
run="$WORK/scale1.5"
game_dir "$run"
start_game "$run" WAYLAND_DEBUG=client
expect_picture "$run" "$start_shot" "$question_mark"
cp "$run/output.ppm" "$WORK/$compositor-scale1.5.ppm"
# A desktop of about 1282x964 units: a window of 854x640 units with its
# title bar fits, and its 1281x960 pixels hold the picture at scale 2.
grep -q 'picture at .*, scale 2' "$run/find.out" ||
  fail "at 1.5 the picture is not at scale 2: $(cat "$run/find.out")"
echo "scale 1.5: $("$python" "$here/compare_ppm_with_replay.py" --colours \
  "$run/start.ppm") colours in the picture"
close_game "$run"
word_file_is "$run" 'MIZA\r\n'

echo "PASS"
