#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Our Slovene texts use the glossary's words, and po/GLOSSARY.md names
# each term once: none of the words it says are never used (after
# "never", a * for any ending) is in the message catalogue, the web page,
# the on-screen keys, the spoken sentences, the desktop and AppStream
# entries or the Slovene manual pages as they read.
# Usage: glossary_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
export LC_ALL=C.UTF-8
fail() { echo "glossary: $*"; exit 1; }
command -v groff >/dev/null || fail "groff is not installed"

glossary="$source_dir/po/GLOSSARY.md"
# Each quoted word after "never" in a row of the tables.
mapfile -t avoided < <(grep -o 'never "[^|]*' "$glossary" |
  grep -oE '"[^"]+"' | tr -d '"' | sort -u)
[ "${#avoided[@]}" -gt 0 ] || fail "no word to avoid in $glossary"
# Each term once: no English term in two rows.
twice="$(grep '^| ' "$glossary" | grep -v '^| English |' | cut -d'|' -f2 |
  sed 's/^ *//; s/ *$//' | sort | uniq -d)"
[ -z "$twice" ] || fail "terms with more than one row: $twice"

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-glossary.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The texts as a reader meets them: the catalogue's translations, the
# page's files, the keys, the entries' Slovene, the pages rendered.
texts=()
msgattrib --no-obsolete "$source_dir/po/sl.po" |
  sed -n '/^msgstr/,/^$/p' >"$work/sl.po.txt"
texts+=("$work/sl.po.txt")
for file in index.html manifest.webmanifest page.js share.js storage.js \
    offline.js start.js keyboard.js layout.js class_list.js dialog.js; do
  texts+=("$source_dir/app/web/$file")
done
texts+=("$source_dir/src/platform/web/screen_keys.cpp"
  "$source_dir/src/telling/round_sentences.cpp"
  "$source_dir/src/telling/round_label.cpp"
  "$source_dir/data/org.pelomir.Pelomir.desktop"
  "$source_dir/data/org.pelomir.Pelomir.metainfo.xml.in")
for page in pelomir.6 pelomir-replay.6; do
  groff -man -Tutf8 -P-cbou "$source_dir/data/sl/$page" 2>/dev/null |
    sed 's/‐$//' >"$work/$page.txt"
  texts+=("$work/$page.txt")
done

found=""
for word in "${avoided[@]}"; do
  pattern="$(sed 's/\*/\\w*/g; s/ /\\s+/g' <<<"$word")"
  if hits="$(grep -inP "(*UCP)(?<!\\w)$pattern(?!\\w)" "${texts[@]}")"; then
    found+="\"$word\":"$'\n'"$hits"$'\n'
  fi
done
[ -z "$found" ] || fail "words the glossary avoids are used:"$'\n'"$found"
echo "glossary: ${#avoided[@]} avoided words, none used"
