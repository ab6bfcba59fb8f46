#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The catalogue of the programs' own messages: reads the files listed in
# po/POTFILES.in into the template po/pelomir.pot and merges it into each
# language of po/LINGUAS (po/LL.po), whose new messages then wait for a
# translator (msgfmt --statistics counts them).
# Usage: tools/update_po.sh           refresh po/pelomir.pot and po/LL.po
#        tools/update_po.sh --check   change nothing; fail when a source
#          file with messages is not listed, a listed one is gone, or a
#          language, merged with the sources of today, misses a translation,
#          holds a fuzzy one or does not pass msgfmt --check
# The same as `cmake --build BUILD --target pelomir-pot`.
set -euo pipefail
cd "$(dirname "$0")/.."

check=false
case "${1:-}" in
  "") ;;
  --check) check=true ;;
  *) echo "usage: tools/update_po.sh [--check]" >&2; exit 2 ;;
esac
for tool in xgettext msgmerge msgfmt msgattrib; do
  command -v "$tool" >/dev/null ||
    { echo "update_po: $tool is missing (apt-get install gettext)" >&2; exit 1; }
done
fail() { echo "update_po: $*" >&2; exit 1; }

listed="$(grep -v -e '^#' -e '^[[:space:]]*$' po/POTFILES.in)"
for file in $listed; do
  [ -f "$file" ] || fail "po/POTFILES.in lists $file, which is not there"
done
# Every file that marks a message is listed (the macros' own header aside).
marking="$(grep -rlE '\b(_|N_|P_|translate_plural|translate_in_context)\(("|$)' \
  src app |
  grep -v '^src/machine/messages\.h$' | sort)"
missing="$(comm -23 <(echo "$marking") <(echo "$listed" | sort))"
[ -z "$missing" ] || fail "po/POTFILES.in does not list: $missing"

version="$(sed -n 's/^project(pelomir VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)"
work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-po.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# File names without line numbers: a line moved is no change to translate.
xgettext --language=C++ --from-code=UTF-8 --add-location=file \
  --keyword=_ --keyword=N_ --keyword=P_:1,2 --keyword=translate_plural:1,2 \
  --keyword=translate_in_context:1c,2 \
  --flag=format_message:1:c-format --add-comments=TRANSLATORS: \
  --package-name=pelomir --package-version="$version" \
  --copyright-holder="The Pelomir developers" \
  --msgid-bugs-address="developers@pelomir.org" \
  --files-from=<(echo "$listed") --output="$work/pelomir.pot"

if ! $check && ! cmp -s <(grep -v '^"POT-Creation-Date:' "$work/pelomir.pot") \
    <(grep -v '^"POT-Creation-Date:' po/pelomir.pot 2>/dev/null); then
  cp "$work/pelomir.pot" po/pelomir.pot
  echo "update_po: po/pelomir.pot written"
fi

status=0
for lang in $(grep -v -e '^#' -e '^[[:space:]]*$' po/LINGUAS); do
  po="po/$lang.po"
  [ -f "$po" ] || fail "po/LINGUAS names $lang, but $po is not there"
  merged="$work/$lang.po"
  msgmerge --quiet --no-fuzzy-matching --add-location=file \
    --output-file="$merged" "$po" "$work/pelomir.pot"
  if $check; then
    statistics="$(msgfmt --check --statistics -o /dev/null "$merged" 2>&1)" ||
      { echo "$statistics" >&2; fail "$po does not pass msgfmt --check"; }
    echo "$po: $statistics"
    if grep -Eq 'untranslated|fuzzy' <<<"$statistics"; then
      echo "update_po: $po lacks these translations:" >&2
      msgattrib --no-obsolete --untranslated "$merged" >&2
      msgattrib --no-obsolete --only-fuzzy "$merged" >&2
      status=1
    fi
    if ! cmp -s <(grep -v '^"POT-Creation-Date:' "$merged") \
        <(grep -v '^"POT-Creation-Date:' "$po"); then
      echo "update_po: $po is not merged with today's sources;" \
        "run tools/update_po.sh" >&2
      status=1
    fi
  elif ! cmp -s <(grep -v '^"POT-Creation-Date:' "$merged") \
      <(grep -v '^"POT-Creation-Date:' "$po"); then
    cp "$merged" "$po"
    echo "update_po: $po merged: $(msgfmt --statistics -o /dev/null "$po" 2>&1)"
  fi
done
exit "$status"
