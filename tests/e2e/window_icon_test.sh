#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The game's window carries the game's icon: on a private Xvfb, the
# window's _NET_WM_ICON holds one opaque 64x64 picture with the light red
# rim at its corners and the little man's yellow face in the middle.
#
# Usage: window_icon_test.sh PELOMIR
set -euo pipefail
pelomir="$(realpath "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"

require_tools "$python" xprop
start_xvfb 1024x768

SDL_AUDIODRIVER=dummy start_game "$WORK" "$pelomir"
window="$game_window"

# 32c: the property as plain numbers, width, height, then one ARGB
# cardinal a pixel, row by row.
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON >"$WORK/icon.txt"
"$python" - "$WORK/icon.txt" <<'PY' || fail "the window's icon is not the game's"
import sys
text = open(sys.argv[1]).read()
if '=' not in text:
    sys.exit('no _NET_WM_ICON on the window: ' + text.strip())
values = [int(v) for v in text.split('=', 1)[1].replace(',', ' ').split()]
width, height, pixels = values[0], values[1], values[2:]
assert (width, height) == (64, 64), (width, height)
assert len(pixels) == width * height, len(pixels)
assert all(p >> 24 == 0xFF for p in pixels), 'not opaque'
at = lambda x, y: pixels[y * width + x] & 0xFFFFFF
for x, y in ((0, 0), (63, 0), (0, 63), (63, 63)):
    assert at(x, y) == 0xFF5555, ('rim', x, y, hex(at(x, y)))
assert at(8, 8) == 0x000000, ('tile', hex(at(8, 8)))
for x in (20, 40):
    assert at(x, 36) == 0xFFFF55, ('cheek', x, hex(at(x, 36)))
print('window icon: 64x64, rim, tile and face in place')
PY
