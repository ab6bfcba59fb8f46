# SPDX-License-Identifier: GPL-2.0-or-later
"""Compares a window captured as PPM (grim -t ppm on Wayland) with the
replay tool's screenshot of the same moment (an indexed PNG of palette
numbers), as compare_with_replay.py does an xwd capture: every screen
pixel a whole square of the window's integer scale in its standard
colour, the picture centred with black bars round it, so a picture the
compositor blurred or scaled by a fraction fails. Rectangles of the
screen that animate may be left out, given in screen pixels. With
--colours it prints how many colours the capture holds instead.

Usage: compare_ppm_with_replay.py WINDOW.ppm SHOT.png [--mask X,Y,W,H]...
       compare_ppm_with_replay.py --colours WINDOW.ppm
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_picture import (  # noqa: E402
    SCREEN_HEIGHT, SCREEN_WIDTH, first_pixel_difference, read_png_indices)
from compare_with_replay import first_unequal_line, parse_masks  # noqa: E402


class PpmCapture:
    """The rows of a binary PPM (P6, 8 bits a channel), shaped like the
    xwd capture compare_with_replay.py reads: 3 bytes a pixel, R G B."""

    def __init__(self, path):
        data = open(path, "rb").read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError(f"{path} is not an 8-bit binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.step = 3
        self.bytes_per_line = self.width * 3
        self.pixels = data[pos + 1:]
        if len(self.pixels) < self.bytes_per_line * self.height:
            raise ValueError(f"{path} is cut short")

    def encode(self, rgb):
        return rgb.to_bytes(3, "big")

    def row(self, y, left, count):
        at = y * self.bytes_per_line + left * 3
        return self.pixels[at:at + count * 3]

    def rgb(self, x, y):
        return int.from_bytes(self.row(y, x, 1), "big")

    def colours(self):
        found = set()
        for y in range(self.height):
            line = self.row(y, 0, self.width)
            found.update(line[i:i + 3] for i in range(0, len(line), 3))
        return len(found)


def compare(ppm_path, png_path, masks):
    width, height, rows = read_png_indices(png_path)
    if (width, height) != (SCREEN_WIDTH, SCREEN_HEIGHT):
        return f"{png_path} is {width}x{height}, not a screen"
    capture = PpmCapture(ppm_path)
    scale = min(capture.width // SCREEN_WIDTH,
                capture.height // SCREEN_HEIGHT)
    if scale < 1:
        return f"window {capture.width}x{capture.height} is below 640x480"
    left = (capture.width - SCREEN_WIDTH * scale) // 2
    top = (capture.height - SCREEN_HEIGHT * scale) // 2
    from_y = first_unequal_line(capture, rows, masks, scale, left, top)
    if from_y is None:
        print(f"window {capture.width}x{capture.height}, scale {scale}, "
              f"picture at {left},{top}")
        return None
    return first_pixel_difference(capture.width, capture.height, capture.rgb,
                                  rows, masks, scale, left, top, from_y)


def main(argv):
    if len(argv) == 3 and argv[1] == "--colours":
        print(PpmCapture(argv[2]).colours())
        return 0
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        masks = parse_masks(argv[3:])
        problem = compare(argv[1], argv[2], masks)
    except ValueError as error:
        print(f"{error}\n{__doc__}", file=sys.stderr)
        return 2
    if problem:
        print(f"window differs from {os.path.basename(argv[2])}: {problem}",
              file=sys.stderr)
        return 1
    print(f"window matches {os.path.basename(argv[2])}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
