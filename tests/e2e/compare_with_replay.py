# SPDX-License-Identifier: GPL-2.0-or-later
"""Compares a window captured with xwd with the replay tool's screenshot
of the same moment (an indexed PNG of palette numbers), block by block:
every screen pixel must be a whole square of the window's integer scale
in its standard colour, with black bars round the picture. Rectangles of
the screen that animate may be left out, given in screen pixels.

Usage: compare_with_replay.py WINDOW.xwd SHOT.png [--mask X,Y,W,H]...
"""

import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_picture import (  # noqa: E402
    SCREEN_HEIGHT, SCREEN_WIDTH, STANDARD_COLOURS, first_difference,
    read_png_indices)


def parse_masks(args):
    masks = []
    rest = list(args)
    while rest:
        flag = rest.pop(0)
        if flag != "--mask" or not rest:
            raise ValueError(f"unexpected argument {flag}")
        x, y, w, h = (int(v) for v in rest.pop(0).split(","))
        if w <= 0 or h <= 0:
            raise ValueError(f"empty mask {x},{y},{w},{h}")
        masks.append((x, y, w, h))
    return masks


class Capture:
    """The raw rows of an xwd capture and how a colour is stored in them."""

    def __init__(self, path):
        data = open(path, "rb").read()
        fields = struct.unpack(">25I", data[:100])
        (header_size, _, _, _, self.width, self.height, _, byte_order, _, _,
         _, bits_per_pixel, self.bytes_per_line, _, red_mask, green_mask,
         blue_mask, _, _, ncolours) = fields[:20]
        self.step = bits_per_pixel // 8
        self.order = "little" if byte_order == 0 else "big"
        self.masks = (red_mask, green_mask, blue_mask)
        self.pixels = data[header_size + 12 * ncolours:]

    def encode(self, rgb):
        """A colour as the window stores it; a channel of fewer than 8
        bits (a 16-bit visual) keeps the high bits."""
        value = 0
        for mask, shift in zip(self.masks, (16, 8, 0)):
            low = (mask & -mask).bit_length() - 1
            bits = min(8, bin(mask).count("1"))
            value |= (((rgb >> shift) & 0xFF) >> (8 - bits)) << low
        return value.to_bytes(self.step, self.order)

    def row(self, y, left, count):
        at = y * self.bytes_per_line + left * self.step
        return self.pixels[at:at + count * self.step]


def first_unequal_line(capture, rows, masks, scale, left, top):
    """The first window line whose bytes are not exactly those of the
    picture (padding bits included), or None. Lines before it hold the
    right colours, so a closer look can start there. Masked pixels are
    taken from the window itself."""
    square = [capture.encode(c) * scale for c in STANDARD_COLOURS]
    black = capture.encode(0)
    picture_width = SCREEN_WIDTH * scale
    for y in range(capture.height):
        sy = (y - top) // scale if y >= top else -1
        line = capture.row(y, 0, capture.width)
        if not 0 <= sy < SCREEN_HEIGHT:
            if line != black * capture.width:
                return y
            continue
        if line[:left * capture.step] != black * left:
            return y
        right = capture.width - left - picture_width
        if line[(left + picture_width) * capture.step:] != black * right:
            return y
        want = bytearray(b"".join(square[i] for i in rows[sy]))
        got = line[left * capture.step:(left + picture_width) * capture.step]
        for mx, my, mw, mh in masks:
            if my <= sy < my + mh:
                a = max(0, mx) * scale * capture.step
                b = min(SCREEN_WIDTH, mx + mw) * scale * capture.step
                if a < b:
                    want[a:b] = got[a:b]
        if bytes(want) != got:
            return y
    return None


def compare(xwd_path, png_path, masks):
    width, height, rows = read_png_indices(png_path)
    if (width, height) != (SCREEN_WIDTH, SCREEN_HEIGHT):
        return f"{png_path} is {width}x{height}, not a screen"
    capture = Capture(xwd_path)
    scale = min(capture.width // SCREEN_WIDTH,
                capture.height // SCREEN_HEIGHT)
    if scale < 1:
        return f"window {capture.width}x{capture.height} is below 640x480"
    if capture.step not in (2, 3, 4):
        return f"{xwd_path}: unsupported capture of {capture.step} bytes " \
               f"a pixel"
    left = (capture.width - SCREEN_WIDTH * scale) // 2
    top = (capture.height - SCREEN_HEIGHT * scale) // 2
    from_y = first_unequal_line(capture, rows, masks, scale, left, top)
    if from_y is None:
        return None
    return first_difference(xwd_path, rows, masks, scale, left, top, from_y)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        masks = parse_masks(argv[3:])
    except ValueError as error:
        print(f"{error}\n{__doc__}", file=sys.stderr)
        return 2
    problem = compare(argv[1], argv[2], masks)
    if problem:
        print(f"window differs from {os.path.basename(argv[2])}: {problem}",
              file=sys.stderr)
        return 1
    print(f"window matches {os.path.basename(argv[2])}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
