#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual pages, in English and in Slovene (sl/): warning-free under
# groff (PostScript, UTF-8 and ASCII terminals), the sections in the usual
# order, every option and report field documented, and the letters with a
# caron written as groff escapes, so that they survive on every device.
# Usage: manual_pages_test.sh DATA_DIR
set -euo pipefail
data="$1"
fail() { echo "manual pages: $*"; exit 1; }
command -v groff >/dev/null || fail "groff is not installed"

pages=("$data/pelomir.6" "$data/pelomir-replay.6" "$data/sl/pelomir.6"
  "$data/sl/pelomir-replay.6")
for page in "${pages[@]}"; do
  name="${page#"$data/"}"
  # groff exits 0 after warnings; any output on stderr is a failure.
  for device in ps utf8 ascii; do
    messages="$(groff -man -ww -z -T"$device" "$page" 2>&1)"
    [ -z "$messages" ] || fail "$name on $device: $messages"
  done
  if LC_ALL=C grep -nP '[^\x00-\x7F]' "$page"; then
    fail "$name holds bytes outside ASCII (write letters as \\[u010D] ...)"
  fi
done

# Section order: each listed heading exists and comes after the previous.
check_order() {
  local page="$1"; shift
  local last=0 section line
  for section in "$@"; do
    line="$(grep -n -m1 -x "\.SH $section" "$page" | cut -d: -f1 || true)"
    [ -n "$line" ] || fail "$(basename "$page") lacks the section $section"
    [ "$line" -gt "$last" ] || fail "$(basename "$page"): $section out of order"
    last="$line"
  done
}
check_order "$data/pelomir.6" NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES \
  ENVIRONMENT 'EXIT STATUS' 'SEE ALSO' LICENCE
check_order "$data/pelomir-replay.6" NAME SYNOPSIS DESCRIPTION OPTIONS \
  SCRIPT REPORT ENVIRONMENT 'EXIT STATUS' 'SEE ALSO'
# The Slovene pages have the English ones' sections, in Slovene.
check_order "$data/sl/pelomir.6" IME SINOPSIS OPIS IZBIRE TIPKE DATOTEKE \
  'OBLIKA DATOTEKE Z BESEDAMI' OKOLJE 'IZHODNO STANJE' 'GLEJTE TUDI' LICENCA
check_order "$data/sl/pelomir-replay.6" IME SINOPSIS OPIS IZBIRE SKRIPT \
  'PORO\\\[u010C]ILO' OMEJITVE OKOLJE 'IZHODNO STANJE' PRIMER 'GLEJTE TUDI' \
  LICENCA

for game_page in pelomir.6 sl/pelomir.6; do
  game="$(groff -man -Tutf8 -P-cbou "$data/$game_page" 2>/dev/null)"
  for option in --dir --user-words --fullscreen --volume --word --words \
      --lists --help \
      --version; do
    grep -q -- "$option" <<<"$game" || fail "$game_page does not name $option"
  done
  for variable in XDG_DATA_HOME SDL_VIDEODRIVER SDL_RENDER_DRIVER \
      SDL_AUDIODRIVER LANGUAGE LC_MESSAGES; do
    grep -q "$variable" <<<"$game" ||
      fail "$game_page does not name $variable"
  done
  # The escapes come out as the letters on a UTF-8 terminal.
  for letter in č Č š Š ž Ž ć; do
    grep -q "$letter" <<<"$game" || fail "$game_page does not show $letter"
  done
done
grep -q '201 entries' <<<"$(groff -man -Tutf8 -P-cbou "$data/pelomir.6")" ||
  fail "pelomir.6 does not give 201 entries"
grep -Eq '201 +vnosa' <<<"$(groff -man -Tutf8 -P-cbou "$data/sl/pelomir.6")" ||
  fail "sl/pelomir.6 does not give 201 entries"
for replay_page in pelomir-replay.6 sl/pelomir-replay.6; do
  replay="$(groff -man -Tutf8 -P-cbou "$data/$replay_page" 2>/dev/null)"
  for word in --dir --user-words --ticks --wav --fullscreen --word --words \
      --lists --help \
      --version wait key type shot ended unplayed_from_line error seconds \
      rounds_played words_guessed word_count mistakes rounds tones; do
    grep -q -- "$word" <<<"$replay" || fail "$replay_page does not name $word"
  done
done
for page in "${pages[@]}"; do
  grep -q 'GPL-2\.0-or-later' "$page" ||
    fail "${page#"$data/"} does not name the licence GPL-2.0-or-later"
done
echo "manual pages: clean"
