#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The SDL machine in a real window on a private Xvfb: the probe's
# pictures as captured from the window (at the start scale, after a few
# changes, then in a resized window with black bars), the keys as the game reads them, the
# tone "O6C32" as it reached SDL's disk audio driver, the idle CPU at a
# waiting prompt, and the close button. Then the game itself: no display
# means a clear refusal, no sound device a silent game, and the close
# button a clean end.
#
# Usage: sdl_machine_test.sh PROBE PELOMIR
set -euo pipefail
probe="$1"
pelomir="$2"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"

require_tools "$python" setxkbmap
start_xvfb 1600x1200
setxkbmap si || fail "the Slovene keyboard layout is missing"
echo "Xvfb on $DISPLAY, scratch directory $WORK"

# --- The probe ---------------------------------------------------------
out="$WORK/probe.out"
PROBE_START_NS="$(date +%s%N)" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$WORK/sound.raw" PELOMIR_TRACE="$WORK/trace.txt" \
  "$probe" "$WORK" >"$out" 2>"$WORK/probe.err" &
probe_pid=$!
own_process "$probe_pid"

wait_for_line "$out" '^ready 1' "$probe_pid" >/dev/null
grep '^first picture' "$out"
window="$(find_window Pelomir)"
echo "probe memory: $(grep VmRSS "/proc/$probe_pid/status")"

xwd -id "$window" -silent >"$WORK/window1.xwd"
"$python" "$here/check_picture.py" "$WORK/window1.xwd" \
  "$WORK/picture1.png" --min-colours 16 ||
  fail "the first picture is not in the window"

# The CPU the probe uses while it waits for a key. A sleeping wait uses
# next to nothing; only a spinning one comes near a whole core.
before="$(cpu_ns "$probe_pid")"
sleep 5
after="$(cpu_ns "$probe_pid")"
idle_percent="$(awk -v d="$((after - before))" \
  'BEGIN { printf "%.2f", 100 * d / 5e9 }')"
echo "idle CPU at the waiting prompt: ${idle_percent}% of a core" \
  "($(((after - before) / 1000)) us in 5 s, all threads)"
awk -v p="$idle_percent" 'BEGIN { exit !(p < 50) }' ||
  fail "the probe spins while it waits (${idle_percent}% of a core)"

# Keys as the game reads them, on a Slovene layout: letters come as typed
# text (y and z swapped, the caron letters as code page 852 bytes), the
# special keys as PC codes.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --delay 40 Escape F2 a shift+a z ccaron Ccaron scaron zcaron \
  Tab BackSpace Up Home Delete F10 KP_Enter
keys="$(wait_for_line "$out" '^keys ' "$probe_pid")"
want="keys 27 | 0 60 | 97 | 65 | 122 | 159 | 172 | 231 | 167 | 9 | 8"
want+=" | 0 72 | 0 71 | 0 83 | 0 68 | 13"
[ "$keys" = "$want" ] || fail "keys read back as '$keys', not '$want'"
echo "$keys"

wait_for_line "$out" '^ready 2' "$probe_pid" >/dev/null
# Only the changed part was redrawn; the window shows the whole picture.
xwd -id "$window" -silent >"$WORK/window2.xwd"
"$python" "$here/check_picture.py" "$WORK/window2.xwd" \
  "$WORK/picture2.png" --min-colours 16 ||
  fail "the changes to the picture are not in the window"

# A window of another shape keeps whole pixels and gets black bars.
# (The window stays inside the screen: xwd captures only what is shown.)
xdotool windowmove "$window" 0 0 windowsize "$window" 1500 1100
matched=""
for _ in $(seq 1 40); do
  xwd -id "$window" -silent >"$WORK/window3.xwd"
  if "$python" "$here/check_picture.py" "$WORK/window3.xwd" \
    "$WORK/picture2.png" --min-colours 16 >"$WORK/check3.out" 2>&1; then
    matched=yes
    break
  fi
  sleep 0.1
done
cat "$WORK/check3.out"
[ -n "$matched" ] || fail "the picture is not in the resized window"

# A shift key alone is a press, but nothing to read; Alt+Enter switches
# the window (without a window manager SDL only thinks it did) and never
# reaches the game.
xdotool key shift
wait_for_line "$out" '^after the press nothing waits' "$probe_pid"
xdotool key --delay 40 alt+Return alt+Return b Return
keys="$(wait_for_line "$out" '^keys 98' "$probe_pid")"
[ "$keys" = "keys 98 | 13" ] || fail "after Alt+Enter the keys were '$keys'"
echo "after Alt+Enter twice: $keys"
wait_for_line "$out" '^ready 3' "$probe_pid" >/dev/null

"$python" "$here/close_window.py" "$window"
wait_for_exit "$probe_pid" || fail "the close button did not end the probe"
[ "$exit_status" -eq 0 ] || fail "the probe ended with status $exit_status"
wait_for_line "$out" '^closed' >/dev/null

# The tone of "O6C32": divisor 282 (4231.1 Hz) for 32 fast ticks (54.93
# ms), as the disk driver got it in the device's format.
read -r _ driver rate channels format <<<"$(grep '^sound ' "$out")"
[ "$driver" = disk ] || fail "the sound went to '$driver', not the disk"
"$python" "$here/check_sound.py" "$WORK/sound.raw" "$rate" "$channels" \
  "$format" 4231.1 54.93 "$WORK/trace.txt" || fail "the tone of O6C32 is not in the sound"

# --- The game ------------------------------------------------------------
# No display at all: a clear message and a failing status.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$pelomir" \
  >/dev/null 2>"$WORK/nodisplay.err" || status=$?
[ "$status" -ne 0 ] || fail "the game started without a display"
grep -q 'no display' "$WORK/nodisplay.err" ||
  fail "no clear message without a display: $(cat "$WORK/nodisplay.err")"
echo "without a display: status $status, $(cat "$WORK/nodisplay.err")"

# No sound device: one line on stderr, then the game runs silently until
# its window is closed.
SDL_AUDIODRIVER=no-such-driver "$pelomir" >/dev/null 2>"$WORK/game.err" &
game_pid=$!
own_process "$game_pid"
game_window=""
deadline=$((SECONDS + 30))
while [ "$SECONDS" -le "$deadline" ]; do
  game_window="$(xdotool search --onlyvisible --pid "$game_pid" \
    --name '^Pelomir$' 2>/dev/null | head -n1 || true)"
  [ -n "$game_window" ] && break
  sleep 0.1
done
[ -n "$game_window" ] || fail "the game opened no window"
"$python" "$here/close_window.py" "$game_window"
wait_for_exit "$game_pid" || fail "the close button did not end the game"
[ "$exit_status" -eq 0 ] || fail "the closed game ended with $exit_status"
[ "$(grep -c 'no sound device' "$WORK/game.err")" -eq 1 ] ||
  fail "no one-line notice without sound: $(cat "$WORK/game.err")"
echo "without sound: $(cat "$WORK/game.err")"

echo "PASS"
