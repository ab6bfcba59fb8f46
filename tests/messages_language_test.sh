#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The programs' own messages follow the user's language: --help, a refused
# option, a word file notice and a script's mistake in English under C and
# in Slovene under LANGUAGE=sl, a count in the plural form it takes in each
# (Slovene's four, English's two) and in the language's digit groups, while the replay's report stays the same
# byte for byte. Under a real Slovene locale (decimal comma) and a Turkish
# one (its own lower-case I), made with localedef, the report and the key
# names are still those of the C locale.
# Usage: messages_language_test.sh PELOMIR PELOMIR_REPLAY
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-messages.XXXXXX")"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER LC_ALL LC_MESSAGES LANGUAGE

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a program under the environment words before it; the status goes
# to `status`, its output to out and err.
run() {
  local settings=()
  while [ "$1" != "--" ]; do settings+=("$1"); shift; done
  shift
  status=0
  (cd "$work" && exec env "${settings[@]}" "$@") >"$work/out" \
    2>"$work/err" </dev/null || status=$?
}

english=(LANG=C.UTF-8)
slovene=(LANG=C.UTF-8 LANGUAGE=sl)

# --help and a refused option, each program in each language.
check_language() {
  local language="$1" usage="$2" unknown="$3"
  shift 3
  local program name
  for program in "$pelomir" "$replay"; do
    name="$(basename "$program")"
    run "$@" -- "$program" --help
    [ "$status" -eq 0 ] || fail "$language $name --help: status $status"
    head -n1 "$work/out" | grep -q "^$usage $name \[--dir " ||
      fail "$language $name --help begins: $(head -n1 "$work/out")"
    run "$@" -- "$program" --colour
    [ "$status" -eq 2 ] || fail "$language $name --colour: status $status"
    [ "$(head -n1 "$work/err")" = "$name: $unknown --colour" ] ||
      fail "$language $name --colour says: $(head -n1 "$work/err")"
    sed -n 2p "$work/err" | grep -q "^$usage $name " ||
      fail "$language $name --colour, then: $(sed -n 2p "$work/err")"
  done
}
check_language English usage: "unknown option" "${english[@]}"
check_language Slovene Uporaba: "neznana izbira" "${slovene[@]}"
# In the plain C locale gettext does not look at LANGUAGE.
check_language "C with LANGUAGE" usage: "unknown option" LANG=C LANGUAGE=sl

# A word file notice, the plural forms, and a
# script's mistake.
mkdir -p "$work/one" "$work/three" "$work/none"
printf 'KRT\r\nCAF\xC9\r\n' >"$work/one/BESEDE.TXT"
printf 'KRT\r\n\x01\r\nCAF\xC9\r\nNA\xCFVE\r\n' >"$work/three/BESEDE.TXT"
printf '\xFF\r\n' >"$work/none/BESEDE.TXT"
script="$work/script.txt"
printf 'wait 1\nkey k\nwait 2.5\nkey Esc\nwait 1\n' >"$script"
notice_case() {
  local language="$1" dir="$2" expected="$3"
  shift 3
  run "$@" -- "$replay" --dir "$work/$dir" "$script"
  [ "$status" -eq 0 ] || fail "$language notice for $dir: status $status"
  [ "$(cat "$work/err")" = "$expected" ] ||
    fail "$language notice for $dir: '$(cat "$work/err")', not '$expected'"
  cp "$work/out" "$work/report-$dir-$language"
}
notice_case English one "$work/one/BESEDE.TXT: 1 entry holds a character that \
no key can type, the first on line 2; the game never draws it" "${english[@]}"
notice_case Slovene one "$work/one/BESEDE.TXT: 1 vnos ima znak, ki ga ni \
mogoče vtipkati, prvi v vrstici 2; igra ga nikoli ne izbere" "${slovene[@]}"
notice_case English three "$work/three/BESEDE.TXT: 3 entries hold a \
character that no key can type, the first on line 2; the game never draws \
them" "${english[@]}"
notice_case Slovene three "$work/three/BESEDE.TXT: 3 vnosi imajo znak, ki ga \
ni mogoče vtipkati, prvi v vrstici 2; igra jih nikoli ne izbere" "${slovene[@]}"
notice_case Slovene none "$work/none/BESEDE.TXT: 1 vnos ima znak, ki ga ni \
mogoče vtipkati, prvi v vrstici 1; igra ga nikoli ne izbere
$work/none/BESEDE.TXT: v datoteki ni besede, ki bi jo bilo mogoče igrati; \
igra uporabi vgrajeni seznam besed" "${slovene[@]}"
# The other plural forms, each a real run on a file with that many
# entries no key can type: Slovene's four by the last two digits (101 is
# one again), English's two.
plural_case() {
  local language="$1" count="$2" expected="$3"
  shift 3
  local dir="$work/untypeable-$count"
  mkdir -p "$dir"
  { printf 'KRT\r\n'; for _ in $(seq "$count"); do printf '\x01\r\n'; done; } \
    >"$dir/BESEDE.TXT"
  run "$@" -- "$replay" --dir "$dir" "$script"
  [ "$status" -eq 0 ] || fail "$language notice for $count: status $status"
  [ "$(cat "$work/err")" = "$dir/BESEDE.TXT: $expected" ] ||
    fail "$language notice for $count: '$(cat "$work/err")'"
}
typed="ki ga ni mogoče vtipkati, prvi v vrstici 2;"
plural_case Slovene 2 "2 vnosa imata znak, $typed igra ju nikoli ne izbere" \
  "${slovene[@]}"
plural_case Slovene 5 "5 vnosov ima znak, $typed igra jih nikoli ne izbere" \
  "${slovene[@]}"
plural_case Slovene 101 "101 vnos ima znak, $typed igra ga nikoli ne izbere" \
  "${slovene[@]}"
plural_case English 2 "2 entries hold a character that no key can type, \
the first on line 2; the game never draws them" "${english[@]}"

# A refused --word counts its characters in the same forms.
word_of() { printf 'A%.0s' $(seq "$1"); }
while read -r language count expected; do
  if [ "$language" = sl ]; then settings=("${slovene[@]}"); else
    settings=("${english[@]}"); fi
  run "${settings[@]}" -- "$pelomir" --word "$(word_of "$count")"
  [ "$status" -eq 2 ] || fail "--word of $count in $language: status $status"
  [ "$(head -n1 "$work/err")" = "pelomir: --word: $expected" ] ||
    fail "--word of $count in $language: $(head -n1 "$work/err")"
done <<'EOF2'
sl 1 beseda ima 1 znak, imeti pa mora vsaj 3
sl 2 beseda ima 2 znaka, imeti pa mora vsaj 3
sl 101 beseda ima 101 znak, na zaslon pa jih gre največ 39
sl 102 beseda ima 102 znaka, na zaslon pa jih gre največ 39
sl 103 beseda ima 103 znake, na zaslon pa jih gre največ 39
sl 105 beseda ima 105 znakov, na zaslon pa jih gre največ 39
en 1 the word has 1 character; it needs at least 3
en 2 the word has 2 characters; it needs at least 3
en 41 the word has 41 characters; at most 39 fit on the screen
EOF2

for dir in one three; do
  cmp -s "$work/report-$dir-English" "$work/report-$dir-Slovene" ||
    fail "the report for $dir differs between English and Slovene"
done
grep -q '"word_count":2,' "$work/report-one-Slovene" ||
  fail "the Slovene run did not read the word file: $(cat "$work/report-one-Slovene")"

# An own word the file cannot take, and lines past the 2999 a game reads:
# told in the user's language, the report the same.
mkdir -p "$work/refusing" "$work/long"
printf 'MIZA\r\n' >"$work/refusing/BESEDE.TXT"
chmod 444 "$work/refusing/BESEDE.TXT"
seq -f 'B%g' 3003 >"$work/long/BESEDE.TXT"
printf 'wait 1\nkey F2\nwait 1\ntype \xC5\xA0KRAT\nkey Enter\nwait 1\n' \
  >"$work/own.txt"
own_case() {
  local language="$1" dir="$2" expected="$3"
  shift 3
  run "$@" -- "$replay" --dir "$work/$dir" "$work/own.txt"
  [ "$status" -eq 0 ] || fail "$language, $dir: status $status"
  [ "$(cat "$work/err")" = "$expected" ] ||
    fail "$language, $dir: '$(cat "$work/err")', not '$expected'"
}
own_case English refusing "$work/refusing/BESEDE.TXT: the word \
ŠKRAT is played but not kept: the file is read-only" "${english[@]}"
own_case Slovene refusing "$work/refusing/BESEDE.TXT: beseda ŠKRAT se \
igra, a ni shranjena: datoteka je samo za branje" "${slovene[@]}"
own_case English long "$work/long/BESEDE.TXT: the file holds more than the \
2999 entries a game reads; 4 lines from line 3000 on were not read
$work/long/BESEDE.TXT: the word ŠKRAT is played but not kept: the word file \
holds 2999 entries, the most a game reads" "${english[@]}"
own_case Slovene long "$work/long/BESEDE.TXT: datoteka ima več kot 2999 \
vnosov, kolikor jih igra prebere; 4 vrstice od vrstice 3000 naprej niso \
prebrane
$work/long/BESEDE.TXT: beseda ŠKRAT se igra, a ni shranjena: datoteka z \
besedami ima 2999 vnosov, kolikor jih igra največ prebere" "${slovene[@]}"
[ "$(cat "$work/refusing/BESEDE.TXT")" = $'MIZA\r' ] ||
  fail "the read-only word file changed"

printf 'wait 1\nkey Ctrl\n' >"$work/bad.txt"
run "${slovene[@]}" -- "$replay" "$work/bad.txt"
[ "$status" -eq 2 ] && [ "$(cat "$work/err")" = \
  'pelomir-replay: vrstica 2: neznana tipka „Ctrl“' ] ||
  fail "a Slovene script mistake: status $status, $(cat "$work/err")"
# A limit in Slovene: its count in digit groups with a dot, its plural form.
printf 'wait 100000\n' >"$work/long.txt"
run "${slovene[@]}" -- "$replay" "$work/long.txt"
limit='čakanja v skriptu skupaj presežejo 86.400 sekund'
[ "$status" -eq 2 ] &&
  [ "$(cat "$work/err")" = "pelomir-replay: vrstica 1: $limit" ] ||
  fail "a Slovene limit: status $status, $(cat "$work/err")"

# Real locales, made here so the test does not depend on what the machine
# has generated.
if ! command -v localedef >/dev/null ||
    [ ! -f /usr/share/i18n/locales/sl_SI ] ||
    [ ! -f /usr/share/i18n/locales/tr_TR ]; then
  echo "SKIP: the real locales need localedef and Debian's locales package"
  exit 77
fi
locales="$work/locales"
mkdir -p "$locales"
localedef -i sl_SI -f UTF-8 "$locales/sl_SI.UTF-8" 2>/dev/null ||
  fail "localedef cannot make sl_SI.UTF-8"
localedef -i tr_TR -f ISO-8859-9 "$locales/tr_TR.ISO-8859-9" 2>/dev/null ||
  fail "localedef cannot make tr_TR.ISO-8859-9"
[ "$(LOCPATH="$locales" LC_ALL=sl_SI.UTF-8 locale -k decimal_point)" = \
  'decimal_point=","' ] || fail "sl_SI.UTF-8 has no decimal comma"

for dir in one three; do
  run LOCPATH="$locales" LC_ALL=sl_SI.UTF-8 -- "$replay" --dir "$work/$dir" \
    "$script"
  [ "$status" -eq 0 ] || fail "sl_SI.UTF-8 run for $dir: status $status"
  grep -q 'vnos' "$work/err" || fail "sl_SI.UTF-8 notice: $(cat "$work/err")"
  grep -q '"seconds":[0-9]*\.[0-9]' "$work/out" ||
    fail "sl_SI.UTF-8 report has no decimal point: $(cat "$work/out")"
  cmp -s "$work/out" "$work/report-$dir-English" ||
    fail "the report for $dir differs under sl_SI.UTF-8"
done
run LOCPATH="$locales" LC_ALL=sl_SI.UTF-8 -- "$pelomir" --help
head -n1 "$work/out" | grep -q '^Uporaba: pelomir ' ||
  fail "sl_SI.UTF-8 --help begins: $(head -n1 "$work/out")"

printf 'wait 1\nkey SHIFT\nkey ESC\nwait 1\n' >"$work/names.txt"
run LOCPATH="$locales" LC_ALL=tr_TR.ISO-8859-9 -- "$replay" "$work/names.txt"
[ "$status" -eq 0 ] ||
  fail "key names under tr_TR.ISO-8859-9: status $status, $(cat "$work/err")"
echo "messages: English, Slovene and the locales' numbers and key names hold"
