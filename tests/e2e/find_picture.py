# SPDX-License-Identifier: GPL-2.0-or-later
"""Finds the game's picture in a capture of a whole output (PPM), where
the compositor put the window and its title bar: the place and the whole
scale where the replay's screenshot's first rows of more than one colour
lie, every screen pixel a
square of that scale, and writes that much of the capture, the picture
alone, as PPM for compare_ppm_with_replay.py (which holds it against the
whole screenshot). A blurred or fractionally
scaled picture is not found.

Usage: find_picture.py OUTPUT.ppm SHOT.png PICTURE.ppm
Exit status: 0 found (prints "picture at X,Y, scale S"), 1 not found.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_picture import (  # noqa: E402
    SCREEN_HEIGHT, SCREEN_WIDTH, STANDARD_COLOURS, read_png_indices)
from compare_ppm_with_replay import PpmCapture  # noqa: E402


def scaled_row(indices, scale):
    return b"".join(STANDARD_COLOURS[i].to_bytes(3, "big") * scale
                    for i in indices)


def find(capture, rows):
    """(left, top, scale) of the picture, or None. The rows of one colour
    (a black top, say) would be found anywhere, so the search goes by
    the first rows of more than one colour, every one at its place."""
    varied = [y for y, row in enumerate(rows) if len(set(row)) > 1][:3]
    if not varied:
        varied = [0]
    line = capture.bytes_per_line
    for scale in range(4, 0, -1):
        width, height = SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale
        if width > capture.width or height > capture.height:
            continue
        patterns = {y: scaled_row(rows[y], scale) for y in varied}
        first = varied[0]
        pos = capture.pixels.find(patterns[first])
        while pos >= 0:
            at_y, offset = divmod(pos, line)
            left, rest = divmod(offset, 3)
            top = at_y - first * scale
            if (rest == 0 and top >= 0 and left + width <= capture.width and
                    top + height <= capture.height and
                    all(capture.row(top + y * scale + k, left, width) ==
                        patterns[y] for y in varied for k in range(scale))):
                return left, top, scale
            pos = capture.pixels.find(patterns[first], pos + 3)
    return None


def main(argv):
    if len(argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    _, _, rows = read_png_indices(argv[2])
    capture = PpmCapture(argv[1])
    found = find(capture, rows)
    if found is None:
        print(f"no picture of {os.path.basename(argv[2])}'s rows at a "
              f"whole scale in the {capture.width}x{capture.height} output",
              file=sys.stderr)
        return 1
    left, top, scale = found
    width, height = SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale
    with open(argv[3], "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        for y in range(top, top + height):
            out.write(capture.row(y, left, width))
    print(f"picture at {left},{top}, scale {scale}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
