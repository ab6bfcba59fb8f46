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
  # A sentence ends in one mark: a quoted "LAHKO VSE!" ends it alone.
  if groff -man -Tutf8 -P-cbou "$page" 2>/dev/null | grep -n '[!?]\.'; then
    fail "$name ends a sentence in two marks"
  fi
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
  'OBLIKA DATOTEKE Z BESEDAMI' OKOLJE 'IZHODNO STANJE' 'GLEJ TUDI' LICENCA
check_order "$data/sl/pelomir-replay.6" IME SINOPSIS OPIS IZBIRE SKRIPT \
  'PORO\\\[u010C]ILO' OMEJITVE OKOLJE 'IZHODNO STANJE' PRIMER 'GLEJ TUDI' \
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
# The Slovene pages say what the English ones say: every entry of the
# English page's options, files, environment, exit status (and the
# replay's script and report) is an entry of the same section of the
# Slovene page, and every option and environment variable the English
# text names anywhere, the Slovene text names too.
#   entries PAGE SECTION...  the tags of the .TP entries under SECTION, one
#     a line: an entry's first word, or each name of a ", " list; the
#     entries in italics are placeholders, named in each language
entries() {
  local page="$1"; shift
  local sections
  sections="$(printf '%s\n' "$@")"
  awk -v sections="$sections" '
    BEGIN { n = split(sections, list, "\n"); for (i = 1; i <= n; i++) want[list[i]] = 1 }
    /^\.SH / { name = substr($0, 5); gsub(/"/, "", name); inside = (name in want); next }
    /^\.TP/ { tag = 1; next }
    tag && inside {
      tag = 0
      line = $0
      if (line ~ /^\.I[R ]/) next
      sub(/^\.[A-Z]+ */, "", line)
      gsub(/\\-/, "-", line)
      gsub(/\\fR/, "", line)
      if (line ~ /", "/) {
        gsub(/"/, "", line); k = split(line, names, /, */)
        for (i = 1; i <= k; i++) { gsub(/ /, "", names[i]); print names[i] }
      } else {
        gsub(/"/, " ", line); split(line, words, / +/); print words[1]
      }
      next
    }
    { tag = 0 }' "$page" | sort -u
}
# The names an English text uses anywhere: options, environment variables
# (capitals with an underscore, and the locale's) and files.
names() {
  sed 's/\\-/-/g' "$1" |
    grep -oE -- '--[a-z][a-z-]*|\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b|\bLANG(UAGE)?\b|[A-Z]+\.TXT|~/[a-z./]+|/dev/[a-z]+' |
    sort -u
}
same_entries() {
  local english="$1" slovene="$2"; shift 2
  local section missing
  while [ "$#" -gt 0 ]; do
    missing="$(comm -23 <(entries "$data/$english" "$1") \
      <(entries "$data/$slovene" "$2"))"
    [ -z "$missing" ] ||
      fail "$slovene's $2 lacks what $english's $1 has:" $missing
    shift 2
  done
  missing="$(comm -23 <(names "$data/$english") <(names "$data/$slovene"))"
  [ -z "$missing" ] || fail "$slovene does not name, as $english does:" $missing
}
same_entries pelomir.6 sl/pelomir.6 OPTIONS IZBIRE FILES DATOTEKE \
  ENVIRONMENT OKOLJE 'EXIT STATUS' 'IZHODNO STANJE'
same_entries pelomir-replay.6 sl/pelomir-replay.6 OPTIONS IZBIRE \
  SCRIPT SKRIPT REPORT 'PORO\[u010C]ILO' ENVIRONMENT OKOLJE \
  'EXIT STATUS' 'IZHODNO STANJE'

for page in "${pages[@]}"; do
  grep -q 'GPL-2\.0-or-later' "$page" ||
    fail "${page#"$data/"} does not name the licence GPL-2.0-or-later"
done
echo "manual pages: clean"
