#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The manual pages: warning-free under groff (PostScript, UTF-8 and ASCII
# terminals), the sections in the usual order, every option of the game
# documented, and the letters with a caron written as groff escapes, so
# that they survive on every device.
# Usage: manual_pages_test.sh DATA_DIR
set -euo pipefail
data="$1"
fail() { echo "manual pages: $*"; exit 1; }
command -v groff >/dev/null || fail "groff is not installed"

for page in "$data/pelomir.6" "$data/pelomir-replay.6"; do
  name="$(basename "$page")"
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
  SCRIPT REPORT 'EXIT STATUS' 'SEE ALSO'

game="$(groff -man -Tutf8 -P-cbou "$data/pelomir.6" 2>/dev/null)"
for option in --dir --user-words --fullscreen --volume --word --help \
    --version; do
  grep -q -- "$option" <<<"$game" || fail "pelomir.6 does not name $option"
done
for variable in XDG_DATA_HOME SDL_VIDEODRIVER SDL_RENDER_DRIVER \
    SDL_AUDIODRIVER; do
  grep -q "$variable" <<<"$game" || fail "pelomir.6 does not name $variable"
done
grep -q '201 entries' <<<"$game" || fail "pelomir.6 does not give 201 entries"
for page in "$data/pelomir.6" "$data/pelomir-replay.6"; do
  grep -q 'GPL-2\.0-or-later' "$page" ||
    fail "$(basename "$page") does not name the licence GPL-2.0-or-later"
done
# The escapes come out as the letters on a UTF-8 terminal.
for letter in č Č š Š ž Ž ć; do
  grep -q "$letter" <<<"$game" || fail "pelomir.6 does not show $letter"
done
echo "manual pages: clean"
