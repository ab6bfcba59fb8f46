# SPDX-License-Identifier: GPL-2.0-or-later
"""A long replay for the speed measurements: a word file of 120 words and a
key script of 100 rounds that wins, loses and plays own words in a fixed
pattern, with the outcome each round must have, so a script that fell out
of step with the game is noticed instead of measured.

Every file word is a different order of the letters K, R, S, T and N, so
the same five keys guess any of them, whichever the game draws; the wrong
letters come from the consonants none of those words holds (a vowel would
be refused and cost a mistake of its own).

Usage: hundred_rounds.py DIR   writes DIR/BESEDE.TXT and DIR/script.txt
"""

import itertools
import sys
from pathlib import Path

ROUNDS = 100
# The replay must play these rounds at least this many times faster than
# real time (simulated seconds over wall seconds, in a Release build).
SPEED_GOAL = 20000
WORD_LETTERS = "KRSTN"
WRONG_LETTERS = "BDFGHJLM"
OWN_LETTERS = "PVCZ"  # own words: orders of these four
GAME_WORDS = ["".join(p) for p in itertools.permutations(WORD_LETTERS)]

# Simulated seconds the game is given after each kind of key: enough for
# the longest blink of the prompt, the tones and the drawing that follow.
AFTER_LETTER = 1.0
AFTER_SIXTH_MISTAKE = 4.0  # the little man walks to the gallows
AFTER_LAST_LETTER = 3.0  # the round's end: the drop or the congratulation
AFTER_INTERLUDE_KEY = 2.0
AFTER_F2 = 1.0


def word_file_bytes():
    return b"".join(word.encode("ascii") + b"\r\n" for word in GAME_WORDS)


def round_plan(number):
    """(own word or None, wrong letters, whether the round is won)."""
    kind = number % 10
    if kind in (2, 7):
        return None, WRONG_LETTERS, False
    if kind == 4:
        orders = list(itertools.permutations(OWN_LETTERS))
        return "".join(orders[number // 10 % len(orders)]), "", True
    if kind in (5, 9):
        return None, WRONG_LETTERS[:6], True  # won on the gallows
    return None, WRONG_LETTERS[: kind % 3], True


class Script:
    def __init__(self):
        self.lines = []

    def wait(self, seconds):
        self.lines.append(f"wait {seconds:g}")

    def key(self, name, then_seconds):
        self.lines.append(f"key {name}")
        self.wait(then_seconds)

    def text(self):
        return "\n".join(self.lines) + "\n"


def letters_of_round(script, wrong, right):
    keys = list(wrong) + list(right)
    for i, letter in enumerate(keys):
        if i == len(keys) - 1:
            script.key(letter.lower(), AFTER_LAST_LETTER)
            return
        script.key(
            letter.lower(), AFTER_SIXTH_MISTAKE if i == 5 else AFTER_LETTER)


def build():
    """The script's text and the rounds the report must show."""
    script = Script()
    expected = []
    script.wait(AFTER_INTERLUDE_KEY)
    for number in range(ROUNDS):
        own, wrong, won = round_plan(number)
        if own:
            script.key("F2", AFTER_F2)
            for letter in own:
                script.key(letter.lower(), AFTER_LETTER)
            script.key("Enter", AFTER_INTERLUDE_KEY)
            letters_of_round(script, wrong, own)
        else:
            letters_of_round(script, wrong, WORD_LETTERS if won else "")
        expected.append(
            {"own": own, "outcome": "won" if won else "lost",
             "mistakes": len(wrong)})
        # Esc after the last round: the statistics, then a key ends it all.
        script.key("Space" if number < ROUNDS - 1 else "Esc",
                   AFTER_INTERLUDE_KEY)
    script.key("Space", AFTER_LETTER)
    return script.text(), expected


def check_report(report, expected):
    """'' when the replay played the rounds as planned, else what differs."""
    rounds = report.get("rounds", [])
    if report.get("error") is not None:
        return f"the replay ended with an error: {report['error']}"
    if not report.get("ended"):
        return "the game did not end after the statistics"
    if len(rounds) != len(expected):
        return f"{len(rounds)} rounds were played, not {len(expected)}"
    for number, (got, want) in enumerate(zip(rounds, expected), start=1):
        if (got["outcome"], got["mistakes"]) != (want["outcome"],
                                                 want["mistakes"]):
            return (f"round {number} ended {got['outcome']} with "
                    f"{got['mistakes']} mistakes, not {want['outcome']} with "
                    f"{want['mistakes']}")
        if want["own"] and got["word"] != want["own"]:
            return f"round {number} played {got['word']}, not {want['own']}"
    wins = sum(1 for want in expected if want["outcome"] == "won")
    if report.get("rounds_played") != len(expected) or report.get(
            "words_guessed") != wins:
        return (f"the tally is {report.get('words_guessed')} of "
                f"{report.get('rounds_played')}, not {wins} of "
                f"{len(expected)}")
    return ""


def write(directory):
    directory = Path(directory)
    text, expected = build()
    (directory / "BESEDE.TXT").write_bytes(word_file_bytes())
    (directory / "script.txt").write_text(text)
    return directory / "script.txt", expected


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    print(write(sys.argv[1])[0])
