# SPDX-License-Identifier: GPL-2.0-or-later
"""Checks how the game handed its pictures to the compositor, from the
client's side of the protocol (WAYLAND_DEBUG=client on its standard error)
and the game's own trace of its pictures (PELOMIR_TRACE):

- every damage_buffer lies inside the buffer attached to the surface;
- every picture the game showed is covered by the damage the game gave
  with the buffer that showed it (or, when no buffer was free, with the
  next one): the picture's changed area, at the window's scale and place;
- a buffer is attached again, and destroyed, only after the compositor
  released it: the game never draws into, nor frees, a buffer the
  compositor may still be reading (a new size, from Alt+Enter, among
  them).

Usage: check_wayland_buffers.py GAME_ERR TRACE
Prints what it saw; exits 1 with the first fault found.
"""

import re
import sys
import time

SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480
# WAYLAND_DEBUG stamps each message with CLOCK_REALTIME in microseconds,
# cut to 32 bits, printed as milliseconds.
STAMP_WRAP = 1 << 32
MESSAGE = re.compile(r"^\[\s*(\d+)\.(\d{3})\]\s+(->)?\s*(\w+)@(\d+)\.(\w+)"
                     r"\((.*)\)\s*$")


class Fault(Exception):
    pass


def parse_log(path):
    """(stamp in microseconds, unwrapped; sent?; interface; id; message;
    arguments) of every protocol message."""
    messages = []
    last = None
    turns = 0
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            found = MESSAGE.match(line.strip())
            if not found:
                continue
            raw = int(found.group(1)) * 1000 + int(found.group(2))
            if last is not None and raw < last - STAMP_WRAP // 2:
                turns += 1
            last = raw
            arguments = [a.strip() for a in found.group(7).split(",")
                         if a.strip()]
            messages.append((raw + turns * STAMP_WRAP, bool(found.group(3)),
                             found.group(4), int(found.group(5)),
                             found.group(6), arguments))
    return messages


def parse_trace(path, near):
    """(stamp in the log's microseconds, changed areas or None) of every
    picture in the trace: "present NS LEFT TOP RIGHT BOTTOM" or "present NS
    same", each followed by "changed NS LEFT TOP RIGHT BOTTOM ..." when it
    changed something.
    The trace's CLOCK_MONOTONIC is carried over to CLOCK_REALTIME by
    their difference now, and placed in the 32-bit turn nearest `near`."""
    offset_ns = (time.clock_gettime_ns(time.CLOCK_REALTIME) -
                 time.clock_gettime_ns(time.CLOCK_MONOTONIC))
    pictures = []
    with open(path, encoding="ascii", errors="replace") as trace:
        for line in trace:
            fields = line.split()
            if fields and fields[0] == "changed" and pictures:
                values = [int(v) for v in fields[2:]]
                pictures[-1] = (pictures[-1][0], [
                    tuple(values[i:i + 4]) for i in range(0, len(values), 4)])
                continue
            if not fields or fields[0] != "present":
                continue
            stamp = ((int(fields[1]) + offset_ns) // 1000) % STAMP_WRAP
            stamp += STAMP_WRAP * round((near - stamp) / STAMP_WRAP)
            # The areas follow on a line of their own; the bounds stand in
            # until they come.
            areas = None
            if len(fields) == 6:
                areas = [tuple(int(v) for v in fields[2:6])]
            pictures.append((stamp, areas))
    return pictures


def buffer_rect(area, width, height):
    """A game area (inclusive corners) in the pixels of a buffer of that
    size: the picture at the largest whole scale that fits, centred."""
    scale = max(1, min(width // SCREEN_WIDTH, height // SCREEN_HEIGHT))
    x0 = (width - SCREEN_WIDTH * scale) // 2
    y0 = (height - SCREEN_HEIGHT * scale) // 2
    left, top, right, bottom = area
    return (max(0, x0 + left * scale), max(0, y0 + top * scale),
            min(width, x0 + (right + 1) * scale),
            min(height, y0 + (bottom + 1) * scale))


def covered(rect, damage):
    """Whether the rectangle (x0, y0, x1, y1) lies within the union of the
    damage rectangles (x, y, w, h)."""
    x0, y0, x1, y1 = rect
    if x0 >= x1 or y0 >= y1:
        return True
    boxes = [(x, y, x + w, y + h) for x, y, w, h in damage]
    xs = sorted({x0, x1} | {v for b in boxes for v in (b[0], b[2])
                            if x0 < v < x1})
    ys = sorted({y0, y1} | {v for b in boxes for v in (b[1], b[3])
                            if y0 < v < y1})
    for xa, xb in zip(xs, xs[1:]):
        for ya, yb in zip(ys, ys[1:]):
            if not any(b[0] <= xa and xb <= b[2] and b[1] <= ya and
                       yb <= b[3] for b in boxes):
                return False
    return True


def check(messages, pictures):
    sizes = {}        # wl_buffer id: (width, height)
    held = set()      # buffers committed and not yet released
    attached = {}     # surface id: buffer id of its pending attach
    shown = {}        # surface id: buffer id it shows
    damage = {}       # surface id: pending damage_buffer rectangles
    commits = []      # (stamp, buffer id, (width, height), damage)
    freed_held = []   # (stamp, buffer id) destroyed while held
    for stamp, sent, interface, oid, message, args in messages:
        if interface == "wl_shm_pool" and message == "create_buffer":
            new = int(args[0].split("@")[1])
            sizes[new] = (int(args[2]), int(args[3]))
            held.discard(new)
        elif interface == "wl_buffer" and message == "release":
            held.discard(oid)
        elif interface == "wl_buffer" and message == "destroy" and sent:
            # At the end, with the window, what is shown goes too.
            if oid in held:
                freed_held.append((stamp, oid))
            sizes.pop(oid, None)
        elif interface == "wl_surface" and sent:
            if message == "attach":
                attached[oid] = (None if args[0] == "nil"
                                 else int(args[0].split("@")[1]))
                # The game's own damage goes with its attach; what SDL
                # damages on its own between frames is not judged here
                # (only whether it lies inside the buffer).
                damage[oid] = []
            elif message == "damage_buffer":
                x, y, w, h = (int(v) for v in args)
                target = attached.get(oid, shown.get(oid))
                if target in sizes:
                    width, height = sizes[target]
                    if (w <= 0 or h <= 0 or x < 0 or y < 0 or
                            x + w > width or y + h > height):
                        raise Fault(
                            f"damage_buffer({x}, {y}, {w}, {h}) at {stamp} "
                            f"us lies outside wl_buffer@{target} of "
                            f"{width}x{height}")
                damage.setdefault(oid, []).append((x, y, w, h))
            elif message == "commit":
                if freed_held and attached.get(oid) is not None:
                    when, which = freed_held[0]
                    raise Fault(f"wl_buffer@{which} destroyed at {when} us "
                                f"while the compositor still held it, and "
                                f"the game went on")
                if oid in attached:
                    buffer = attached.pop(oid)
                    if buffer is not None and buffer in sizes:
                        if buffer in held:
                            raise Fault(
                                f"wl_buffer@{buffer} attached again at "
                                f"{stamp} us before the compositor "
                                f"released it")
                        held.add(buffer)
                        commits.append((stamp, buffer, sizes[buffer],
                                        damage.get(oid, [])))
                    shown[oid] = buffer
                damage[oid] = []
    if not commits:
        raise Fault("no picture was committed on any surface")
    # Each commit shows the picture traced right after it (the trace
    # stamps a picture once it is handed over), and whatever earlier
    # picture found no free buffer when it came.
    # A commit with no picture of its own (a new size drawn again) is
    # followed by another commit before the next picture is traced.
    waiting = []
    at = 0
    for i, (stamp, buffer, (width, height), rects) in enumerate(commits):
        while at < len(pictures) and pictures[at][0] < stamp:
            if pictures[at][1] is not None:
                waiting.append(pictures[at])
            at += 1
        own = pictures[at] if at < len(pictures) else None
        if (own is not None and i + 1 < len(commits) and
                commits[i + 1][0] <= own[0]):
            own = None
        wanted = waiting + ([own] if own and own[1] is not None else [])
        for picture_stamp, areas in wanted:
            for area in areas:
                rect = buffer_rect(area, width, height)
                if not covered(rect, rects):
                    raise Fault(
                        f"the commit of wl_buffer@{buffer} ({width}x{height})"
                        f" at {stamp} us damages {rects}, which leaves out "
                        f"the game's change {area} (pixels {rect}) shown at "
                        f"{picture_stamp} us")
        waiting = []
        if own is not None:
            at += 1
    return commits


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    messages = parse_log(argv[1])
    if not messages:
        print(f"no protocol messages in {argv[1]}", file=sys.stderr)
        return 1
    pictures = parse_trace(argv[2], messages[0][0])
    try:
        commits = check(messages, pictures)
    except Fault as fault:
        print(f"FAULT: {fault}", file=sys.stderr)
        return 1
    sizes = sorted({size for _, _, size, _ in commits})
    partial = sum(1 for _, _, (w, h), rects in commits
                  if rects != [(0, 0, w, h)])
    print(f"{len(commits)} commits of buffers of "
          f"{', '.join(f'{w}x{h}' for w, h in sizes)} ({partial} with part "
          f"damage), {sum(1 for _, a in pictures if a)} pictures traced: "
          f"every damage inside its buffer and covering the change, no "
          f"buffer reused or destroyed while held")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
