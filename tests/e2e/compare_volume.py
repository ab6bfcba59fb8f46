# SPDX-License-Identifier: GPL-2.0-or-later
"""Compares the loudness of one tone in two recordings of SDL's disk audio
driver: the RMS of the tone's samples in the second against the first,
which must be the given ratio (within 2 %).

Usage: compare_volume.py FULL.raw SCALED.raw RATE CHANNELS FORMAT HZ MS RATIO
  FORMAT as check_sound.py takes it; HZ the tone looked for, MS its
  longest length: a square wave's RMS does not depend on its length, and
  a note queued late on a busy machine is rendered shorter.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_sound import (  # noqa: E402
    FEWEST_PERIODS, HZ_TOLERANCE, MS_TOLERANCE, find_tones, pitch_hz,
    read_samples)

RATIO_TOLERANCE = 0.02


def tone_rms(path, rate, channels, name, want_hz, want_ms):
    """The RMS of the first tone of that pitch, at most that long, or
    None."""
    samples = read_samples(path, channels, name)
    for first, last in find_tones(samples):
        length_ms = (last - first + 1) * 1000.0 / rate
        hz = pitch_hz(samples, first, last, rate)
        if (abs(hz - want_hz) <= want_hz * HZ_TOLERANCE and
                FEWEST_PERIODS * 1000.0 / want_hz <= length_ms <=
                want_ms + MS_TOLERANCE):
            part = samples[first:last + 1]
            return math.sqrt(sum(v * v for v in part) / len(part))
    return None


def main(argv):
    if len(argv) != 9:
        print(__doc__, file=sys.stderr)
        return 2
    full_path, scaled_path = argv[1], argv[2]
    rate, channels, name = int(argv[3]), int(argv[4]), argv[5]
    want_hz, want_ms, want_ratio = (float(v) for v in argv[6:9])
    levels = []
    for path in (full_path, scaled_path):
        rms = tone_rms(path, rate, channels, name, want_hz, want_ms)
        if rms is None:
            print(f"no tone of {want_hz} Hz for {want_ms} ms in {path}",
                  file=sys.stderr)
            return 1
        levels.append(rms)
    ratio = levels[1] / levels[0]
    print(f"tone RMS {levels[0]:.4f} and {levels[1]:.4f} of full scale: "
          f"ratio {ratio:.4f}, wanted {want_ratio}")
    if abs(ratio - want_ratio) > want_ratio * RATIO_TOLERANCE:
        print("the loudness is not scaled as asked", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
