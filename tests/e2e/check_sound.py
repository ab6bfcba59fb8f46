# SPDX-License-Identifier: GPL-2.0-or-later
"""Finds the tones in raw samples as SDL's disk audio driver writes them
(the device format, interleaved) and checks one against a pitch and a
length.

Usage: check_sound.py FILE RATE CHANNELS FORMAT HZ MS [TRACE]
  FORMAT as the probe reports it: s16le, f32le, u8 ...; HZ and MS the
  tone expected. Every tone found is printed.

With TRACE (the program's PELOMIR_TRACE file) the length is the one the
program decided: a note of HZ's divisor and MS's fast ticks must be in its
trace, and the samples must hold a tone of that pitch no longer than MS.
A note the program could only queue late on a busy machine loses the part
of it that the stream had already rendered, so the samples' length alone
says how fast the machine was, not what the game asked for. Without TRACE
the samples must hold the whole length.
"""

import struct
import sys

# A sample above this (of full scale) counts as sound.
SOUND_LEVEL = 0.05
# Quiet stretches shorter than this many samples belong to the tone.
BRIDGE_SAMPLES = 16
HZ_TOLERANCE = 0.01
MS_TOLERANCE = 0.5
# The PC's timer input and its counts per fast tick (the game's clock).
TIMER_HZ = 1193182
COUNTS_PER_FAST_TICK = 2048
# A tone shorter than this many periods has no pitch to speak of.
FEWEST_PERIODS = 4


def traced_notes(path):
    """(divisor, tone fast ticks) of every note in a PELOMIR_TRACE file:
    lines "note NS NOW START DIVISOR TONE GAP"."""
    notes = []
    with open(path, encoding="ascii", errors="replace") as trace:
        for line in trace:
            fields = line.split()
            if len(fields) == 7 and fields[0] == "note":
                notes.append((int(fields[4]), int(fields[5])))
    return notes


def ms_of_fast_ticks(ticks):
    return ticks * COUNTS_PER_FAST_TICK * 1000.0 / TIMER_HZ


def read_samples(path, channels, name):
    kind = name[0]
    bits = int("".join(c for c in name[1:] if c.isdigit()))
    big = name.endswith("be")
    width = bits // 8
    code = {("s", 8): "b", ("u", 8): "B", ("s", 16): "h", ("u", 16): "H",
            ("s", 32): "i", ("f", 32): "f"}[(kind, bits)]
    data = open(path, "rb").read()
    frame = width * channels
    count = len(data) // frame
    values = struct.unpack(f"{'>' if big else '<'}{count * channels}{code}",
                           data[:count * frame])[::channels]
    if kind == "f":
        return list(values)
    full = float(1 << (bits - 1))
    offset = full if kind == "u" else 0.0
    return [(v - offset) / full for v in values]


def find_tones(samples):
    """(first, last) sample of every stretch of sound."""
    tones = []
    start = last = None
    for i, value in enumerate(samples):
        if abs(value) >= SOUND_LEVEL:
            if start is None:
                start = i
            elif i - last > BRIDGE_SAMPLES:
                tones.append((start, last))
                start = i
            last = i
    if start is not None:
        tones.append((start, last))
    return tones


def pitch_hz(samples, first, last, rate):
    """From the rising zero crossings, each placed between two samples."""
    crossings = []
    for i in range(first, last):
        a, b = samples[i], samples[i + 1]
        if a < 0 <= b:
            crossings.append(i + a / (a - b))
    if len(crossings) < 3:
        return 0.0
    periods = (crossings[-1] - crossings[0]) / (len(crossings) - 1)
    return rate / periods


def main(argv):
    if len(argv) not in (7, 8):
        print(__doc__, file=sys.stderr)
        return 2
    path, rate, channels, name = argv[1], int(argv[2]), int(argv[3]), argv[4]
    want_hz, want_ms = float(argv[5]), float(argv[6])
    trace = argv[7] if len(argv) == 8 else None
    if trace is not None:
        divisor = round(TIMER_HZ / want_hz)
        notes = traced_notes(trace)
        decided = [ms_of_fast_ticks(ticks) for d, ticks in notes
                   if d == divisor]
        print(f"{len(notes)} notes in the trace; of divisor {divisor}: "
              + ", ".join(f"{ms:.2f} ms" for ms in decided))
        if not any(abs(ms - want_ms) <= MS_TOLERANCE for ms in decided):
            print(f"the program queued no note of divisor {divisor} for "
                  f"{want_ms} ms", file=sys.stderr)
            return 1
    samples = read_samples(path, channels, name)
    print(f"{len(samples)} samples ({len(samples) / rate:.2f} s) at {rate} Hz")
    shortest_ms = FEWEST_PERIODS * 1000.0 / want_hz
    found = False
    for first, last in find_tones(samples):
        length_ms = (last - first + 1) * 1000.0 / rate
        hz = pitch_hz(samples, first, last, rate)
        print(f"tone at sample {first}: {hz:.1f} Hz for {length_ms:.2f} ms")
        if abs(hz - want_hz) > want_hz * HZ_TOLERANCE:
            continue
        if trace is None:
            found = found or abs(length_ms - want_ms) <= MS_TOLERANCE
        else:
            found = found or (
                shortest_ms <= length_ms <= want_ms + MS_TOLERANCE)
    if not found:
        print(f"no tone of {want_hz} Hz for "
              f"{'at most ' if trace else ''}{want_ms} ms", file=sys.stderr)
        return 1
    print("tone found")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
