# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks a window captured with xwd against the game screen it should
show: the indexed PNG the program wrote of it (palette numbers 0-15).
Each screen pixel must be a whole square of the window's integer scale in
its standard colour, centred, with black bars round it.

Usage: check_picture.py WINDOW.xwd SCREEN.png [--min-colours N]
"""

import struct
import sys
import zlib

# The standard sixteen colours, independent of the program's own table.
STANDARD_COLOURS = [
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500,
    0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF,
    0xFFFF55, 0xFFFFFF,
]
SCREEN_WIDTH = 640
SCREEN_HEIGHT = 480


def read_png_indices(path):
    """The palette numbers of an 8-bit-or-less indexed PNG, row by row."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    pos = 8
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = \
                struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if colour_type != 3 or interlace != 0:
        raise ValueError(f"{path} is not a plain indexed PNG")
    raw = zlib.decompress(idat)
    stride = (width * depth + 7) // 8
    rows = []
    previous = bytearray(stride)
    pos = 0
    for _ in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        unfilter(kind, line, previous, max(1, depth // 8))
        previous = line
        per_byte = 8 // depth
        mask = (1 << depth) - 1
        row = []
        for x in range(width):
            byte = line[x // per_byte]
            shift = 8 - depth * (x % per_byte + 1)
            row.append((byte >> shift) & mask)
        rows.append(row)
    return width, height, rows


def unfilter(kind, line, previous, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = previous[i]
        corner = previous[i - bpp] if i >= bpp else 0
        if kind == 1:
            line[i] = (line[i] + left) & 0xFF
        elif kind == 2:
            line[i] = (line[i] + up) & 0xFF
        elif kind == 3:
            line[i] = (line[i] + (left + up) // 2) & 0xFF
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            pred = left if pa <= pb and pa <= pc else (up if pb <= pc
                                                       else corner)
            line[i] = (line[i] + pred) & 0xFF


def kept_bits(colour, masks):
    """0xRRGGBB with only the high bits of each channel that a visual of
    these (red, green, blue) masks keeps: what a 16-bit window shows."""
    kept = 0
    for mask, shift in zip(masks, (16, 8, 0)):
        bits = min(8, bin(mask).count("1"))
        kept |= ((0xFF << (8 - bits)) & 0xFF) << shift
    return colour & kept


def read_xwd(path):
    """Width, height, a function giving 0xRRGGBB at (x, y) (a channel of
    fewer than 8 bits in its high bits), and the (red, green, blue)
    masks."""
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    (header_size, version, _, depth, width, height, _, byte_order, _, _, _,
     bits_per_pixel, bytes_per_line, _, red_mask, green_mask, blue_mask,
     _, _, ncolours) = fields[:20]
    if version != 7 or bits_per_pixel not in (16, 24, 32) or depth < 16:
        raise ValueError(f"{path}: unsupported capture (depth {depth}, "
                         f"{bits_per_pixel} bits per pixel)")
    pixels = data[header_size + 12 * ncolours:]
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        bits = min(8, bin(mask).count("1"))
        return ((((value & mask) >> shift) << (8 - bits))) & 0xFF

    def rgb(x, y):
        at = y * bytes_per_line + x * step
        value = int.from_bytes(pixels[at:at + step], order)
        return (channel(value, red_mask) << 16 |
                channel(value, green_mask) << 8 | channel(value, blue_mask))

    return width, height, rgb, (red_mask, green_mask, blue_mask)


def masked(masks, sx, sy):
    return any(x <= sx < x + w and y <= sy < y + h for x, y, w, h in masks)


def first_difference(xwd_path, rows, masks, scale, left, top, from_y):
    """The first window pixel from line `from_y` on whose colour is not
    the screen's (masks and padding bits aside), told in screen terms."""
    width, height, rgb, colour_masks = read_xwd(xwd_path)
    return first_pixel_difference(width, height, rgb, rows, masks, scale,
                                  left, top, from_y, colour_masks)


def first_pixel_difference(width, height, rgb, rows, masks, scale, left, top,
                           from_y, colour_masks=None):
    """The same for any capture of `width` x `height` whose `rgb(x, y)`
    gives a pixel; with `colour_masks` only the bits they keep count."""
    for y in range(from_y, height):
        for x in range(width):
            sx = (x - left) // scale if x >= left else -1
            sy = (y - top) // scale if y >= top else -1
            if 0 <= sx < SCREEN_WIDTH and 0 <= sy < SCREEN_HEIGHT:
                if masked(masks, sx, sy):
                    continue
                index = rows[sy][sx]
                want = STANDARD_COLOURS[index]
                what = f"screen pixel {sx},{sy} (colour {index})"
            else:
                want = 0
                what = "the black bar"
            if colour_masks is not None:
                want = kept_bits(want, colour_masks)
            got = rgb(x, y)
            if got != want:
                shown = f"{got:06X}"
                if got in STANDARD_COLOURS:
                    shown += f" (colour {STANDARD_COLOURS.index(got)})"
                return (f"window pixel {x},{y} is {shown}, but {what} "
                        f"is {want:06X}")
    return None


def check(xwd_path, png_path, min_colours):
    width, height, rows = read_png_indices(png_path)
    if (width, height) != (SCREEN_WIDTH, SCREEN_HEIGHT):
        return f"{png_path} is {width}x{height}, not a screen"
    colours = {index for row in rows for index in row}
    if len(colours) < min_colours:
        return f"{png_path} has only {len(colours)} colours"
    window_width, window_height, _, _ = read_xwd(xwd_path)
    scale = min(window_width // SCREEN_WIDTH, window_height // SCREEN_HEIGHT)
    if scale < 1:
        return f"window {window_width}x{window_height} is below 640x480"
    left = (window_width - SCREEN_WIDTH * scale) // 2
    top = (window_height - SCREEN_HEIGHT * scale) // 2
    print(f"window {window_width}x{window_height}, scale {scale}, "
          f"picture at {left},{top}")
    return first_difference(xwd_path, rows, [], scale, left, top, 0)


def main(argv):
    if len(argv) not in (3, 5):
        print(__doc__, file=sys.stderr)
        return 2
    min_colours = int(argv[4]) if len(argv) == 5 else 1
    problem = check(argv[1], argv[2], min_colours)
    if problem:
        print(f"picture mismatch: {problem}", file=sys.stderr)
        return 1
    print("picture matches")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
