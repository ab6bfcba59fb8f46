# SPDX-License-Identifier: GPL-2.0-or-later
"""The spoken sentences as Debian's Slovene voice hears them: a won round,
a lost round, a round on an own word and the statistics are played with
the replay tool, and every sentence it reports is given to espeak-ng
(-v sl -q -x), in SSML as `pelomir --speak` sends it and as the plain
text the page's screen reader gets. Each sentence's text is the one
expected, word for word; no sentence holds a digit or a "%" (a voice
cannot decline a digit); and each letter the sentence says is heard as
the letter's name: the phonemes of the letter said alone come in the
sentence's phonemes as often as the sentence says the letter.

Usage: voice_listener.py PELOMIR_REPLAY WORK_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
from collections import Counter

# The word file has one word: after its round, none is left.
LAST = " Besed za nov krog ni več: katera koli tipka konča igro."
VOWELS_NOW = " Zdaj lahko izbereš tudi samoglasnike."

# Each game: its keys (one a line, a second apart), and every sentence it
# says, in order.
GAMES = [
    ("won", "m b z i a Esc x".split(), [
        "Nova beseda, štiri črke: prazno, prazno, prazno, prazno. Prve tri "
        "črke, ki jih izbereš, ne smejo biti samoglasniki.",
        "M je na prvem mestu. M, prazno, prazno, prazno.",
        "Črke B ni. Ena napaka od osmih.",
        "Z je na tretjem mestu. M, prazno, Z, prazno." + VOWELS_NOW,
        "I je na drugem mestu. M, I, Z, prazno.",
        "A je na četrtem mestu. M, I, Z, A.",
        "Čestitke, beseda MIZA je uganjena z eno samo napako!" + LAST,
        "Uganjenih besed: ena od ene. Uspešnost: sto odstotkov.",
    ]),
    ("lost", "b c d f g h j k x x".split(), [
        "Nova beseda, štiri črke: prazno, prazno, prazno, prazno. Prve tri "
        "črke, ki jih izbereš, ne smejo biti samoglasniki.",
        "Črke B ni. Ena napaka od osmih.",
        "Črke C ni. Dve napaki od osmih.",
        "Črke D ni. Tri napake od osmih." + VOWELS_NOW,
        "Črke F ni. Štiri napake od osmih.",
        "Črke G ni. Pet napak od osmih.",
        "Črke H ni. Šest napak od osmih.",
        "Črke J ni. Sedem napak od osmih.",
        "Črke K ni. Osem napak od osmih.",
        "Beseda je bila MIZA." + LAST,
        "Uganjenih besed: nič od ene. Uspešnost: nič odstotkov.",
    ]),
    ("own_word", "F2 ž i r a f a Enter a r f r ž i a Esc x".split(), [
        "Nova beseda, štiri črke: prazno, prazno, prazno, prazno. Prve tri "
        "črke, ki jih izbereš, ne smejo biti samoglasniki.",
        "Vnos lastne besede. Vpiši besedo, ki jo bo treba uganiti, in "
        "pritisni Enter ali Esc.",
        "Vnos je končan. Lastna beseda je dodana na seznam besed.",
        "Nova beseda, šest črk: prazno, prazno, prazno, prazno, prazno, "
        "prazno. Prve štiri črke, ki jih izbereš, ne smejo biti "
        "samoglasniki.",
        "Samoglasniki niso še dovoljeni! Črka A šteje za napako. Ena napaka "
        "od osmih.",
        "R je na tretjem mestu. Prazno, prazno, R, prazno, prazno, prazno.",
        "F je na petem mestu. Prazno, prazno, R, prazno, F, prazno.",
        "Črka R je že izbrana." + VOWELS_NOW,
        "Ž je na prvem mestu. Ž, prazno, R, prazno, F, prazno.",
        "I je na drugem mestu. Ž, I, R, prazno, F, prazno.",
        "A je na četrtem in šestem mestu. Ž, I, R, A, F, A.",
        "Čestitke, beseda ŽIRAFA je uganjena z eno samo napako!" + LAST,
        "Uganjenih besed: ena od ene. Uspešnost: sto odstotkov.",
    ]),
]

LETTERS = set("ABCČDEFGHIJKLMNOPRSŠTUVZŽQWXY")


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def espeak(text, ssml):
    args = ["espeak-ng", "-v", "sl", "-q", "-x"] + (["-m"] if ssml else [])
    run = subprocess.run(args + [text], capture_output=True, text=True,
                         check=False)
    if run.returncode != 0:
        fail(f"espeak-ng failed on {text!r}: {run.stderr}")
    return run.stdout


def tokens(phonemes):
    """The words of espeak-ng's phonemes, its pause marks left out."""
    cleaned = phonemes.replace("_:", " ").replace("_!", " ")
    return [t for t in cleaned.split() if t]


def alone(letter, ssml):
    """The phonemes of one letter said alone, as one token."""
    if ssml:
        said = espeak('<speak><say-as interpret-as="characters">'
                      f'{letter}</say-as></speak>', True)
    else:
        said = espeak(NAMES[letter], False)
    heard = tokens(said)
    if len(heard) != 1:
        fail(f"the letter {letter} alone reads as {said!r}")
    return heard[0]


NAMES = {}


def letters_said(event):
    """The letters a sentence says, each as often as it says it: the
    letter judged, and for a hit the pattern's letters read out."""
    said = Counter()
    if event["type"] == "letter":
        said[event["letter"]] += 1
        if event["result"] == "hit":
            said.update(c for c in event["pattern"] if c in LETTERS)
    return said


def play(replay, work, name, keys):
    folder = os.path.join(work, name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with open(os.path.join(folder, "BESEDE.TXT"), "wb") as words:
        words.write(b"MIZA\r\n")
    script = "wait 1\n" + "".join(f"key {k}\nwait 1\n" for k in keys)
    with open(os.path.join(folder, "script.txt"), "w",
              encoding="utf-8") as out:
        out.write(script)
    run = subprocess.run([replay, "--dir", folder,
                          os.path.join(folder, "script.txt")],
                         capture_output=True, text=True, check=False)
    if run.returncode != 0:
        fail(f"the replay of {name} failed: {run.stderr}")
    return json.loads(run.stdout)


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    replay, work = argv[1], argv[2]
    if shutil.which("espeak-ng") is None:
        fail("espeak-ng is missing (tools/setup.sh --tests installs it)")
    # The names as the page writes them, from the report itself checked
    # against the voice below: the letter said alone in SSML, and its
    # written name read as plain text, must both be one word.
    NAMES.update({"A": "á", "B": "be", "C": "ce", "Č": "čé", "D": "de",
                  "E": "e", "F": "ef", "G": "ge", "H": "ha", "I": "i",
                  "J": "jé", "K": "ka", "L": "el", "M": "em", "N": "en",
                  "O": "ó", "P": "pe", "R": "er", "S": "es", "Š": "eš",
                  "T": "te", "U": "u", "V": "ve", "Z": "ze", "Ž": "že"})
    for name, keys, expected in GAMES:
        report = play(replay, work, name, keys)
        spoken, events = report["spoken"], report["events"]
        texts = [s["text"] for s in spoken]
        if texts != expected:
            fail(f"{name}: the sentences are\n  " + "\n  ".join(texts))
        for sentence, event in zip(spoken, events):
            for form in ("text", "heard", "ssml"):
                if re.search(r"[0-9%]", sentence[form]):
                    fail(f"{name}: a digit or % in {sentence[form]!r}")
            said = letters_said(event)
            for form, ssml in (("ssml", True), ("heard", False)):
                phonemes = espeak(sentence[form], ssml)
                heard = Counter(tokens(phonemes))
                for letter, times in said.items():
                    token = alone(letter, ssml)
                    if heard[token] < times:
                        fail(f"{name}: in {sentence[form]!r} the letter "
                             f"{letter} ({token}) is heard {heard[token]} "
                             f"of {times} times: {phonemes!r}")
            if said:
                print(f"{name}: {sentence['text']!r} heard as "
                      f"{' '.join(tokens(espeak(sentence['ssml'], True)))}")
        print(f"{name}: {len(spoken)} sentences as expected, every letter "
              "heard by its name", flush=True)
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
