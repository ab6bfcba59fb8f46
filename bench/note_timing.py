# SPDX-License-Identifier: GPL-2.0-or-later
"""How exactly the rendered sound follows the note timeline: every stretch
of sound in a replay's WAV file is found on its own (silence is exact zero
samples, since the band-limited steps settle on the exact level), its
first and last edges are placed to a fraction of a sample where the wave
crosses half its height, and those times are held against the start and
the end (start + tone) of the notes in the replay's "tones".

Usage: note_timing.py REPORT.json SOUND.wav
"""

import json
import re
import sys
import wave
from array import array

TIMER_HZ = 1193182
COUNTS_PER_FAST_TICK = 2048
HIGHEST_SILENT_DIVISOR = 36
# An edge's band-limited step reaches this far either side of it, so two
# sounds closer than this (in samples) run into one another.
KERNEL_REACH_SAMPLES = 16
SILENCE_SAMPLES = 2 * KERNEL_REACH_SAMPLES + 8
# The edges are looked for this near the ends of a sound: long enough to
# hold a whole half-period of the lowest tone the game plays at full
# height (45 Hz is 490 samples).
EDGE_WINDOW_SAMPLES = 1200


def read_wav(path):
    with wave.open(str(path), "rb") as sound:
        if sound.getsampwidth() != 2 or sound.getnchannels() != 1:
            raise ValueError(f"{path}: not mono 16-bit")
        return sound.getframerate(), sound.readframes(sound.getnframes())


def sound_stretches(frames):
    """(first, end) sample indices of the stretches between silences."""
    stretches = []
    start = 0
    silence = re.compile(rb"\x00{%d,}" % (2 * SILENCE_SAMPLES))
    for match in silence.finditer(frames):
        # Only whole zero samples count: round the byte span inwards.
        first = (match.start() + 1) // 2
        end = match.end() // 2
        if end - first < SILENCE_SAMPLES:
            continue
        if first > start:
            stretches.append((start, first))
        start = end
    if start < len(frames) // 2:
        stretches.append((start, len(frames) // 2))
    return stretches


def crossing(levels, rising):
    """Where |wave| first (rising) or last (falling) crosses half of its
    height in `levels`, in fractional samples from their start."""
    half = max(levels) / 2
    above = [k for k, level in enumerate(levels) if level >= half]
    if rising:
        k = above[0]
        if k == 0:
            return 0.0
        return k - 1 + (half - levels[k - 1]) / (levels[k] - levels[k - 1])
    k = above[-1]
    if k == len(levels) - 1:
        return float(k)
    return k + (levels[k] - half) / (levels[k] - levels[k + 1])


def edges_of(frames, first, end):
    """Sub-sample times of the first and the last edge of a sound."""
    window = min(EDGE_WINDOW_SAMPLES, end - first)
    samples = array("h")
    samples.frombytes(frames[2 * first:2 * (first + window)] +
                      frames[2 * (end - window):2 * end])
    if sys.byteorder != "little":
        samples.byteswap()
    levels = [abs(s) for s in samples]
    onset = first + crossing(levels[:window], True)
    ending = end - window + crossing(levels[window:], False)
    return onset, ending


def sounding_runs(tones, rate_hz):
    """The notes that make sound, joined where one follows on another
    without a silence between: (start, end) in fast ticks."""
    join_fast_ticks = SILENCE_SAMPLES * TIMER_HZ / (COUNTS_PER_FAST_TICK *
                                                    rate_hz)
    runs = []
    for tone in tones:
        if tone["divisor"] <= HIGHEST_SILENT_DIVISOR or tone["tone"] == 0:
            continue
        start, end = tone["start"], tone["start"] + tone["tone"]
        if runs and start - runs[-1][1] < join_fast_ticks:
            runs[-1] = (runs[-1][0], end)
        else:
            runs.append((start, end))
    return runs


def measure(report, frames, rate_hz):
    """Largest error in fast ticks and the number of notes compared, or
    raises ValueError when sound and timeline do not pair up."""
    fast_ticks_per_sample = TIMER_HZ / (COUNTS_PER_FAST_TICK * rate_hz)
    runs = sounding_runs(report["tones"], rate_hz)
    stretches = sound_stretches(frames)
    if len(runs) != len(stretches):
        raise ValueError(f"{len(stretches)} sounds in the WAV file, but "
                         f"{len(runs)} in the note timeline")
    worst = 0.0
    for (start, end), (first, last) in zip(runs, stretches):
        onset, ending = edges_of(frames, first, last)
        worst = max(worst, abs(onset * fast_ticks_per_sample - start),
                    abs(ending * fast_ticks_per_sample - end))
    notes = sum(1 for tone in report["tones"]
                if tone["divisor"] > HIGHEST_SILENT_DIVISOR and tone["tone"])
    return worst, notes


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    report = json.loads(open(argv[1], encoding="utf-8").read())
    rate_hz, frames = read_wav(argv[2])
    worst, notes = measure(report, frames, rate_hz)
    print(f"{notes} notes, largest error {worst:.4f} fast ticks")


if __name__ == "__main__":
    main(sys.argv)
