#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Both programs' command lines from the outside, with no display at all
# (so a game that tried its window would say "no display" and end with 1):
# --help and --version, every kind of refused command line (exit 2, a
# short usage on stderr, no window tried), a user directory that cannot be
# made, and the replay reading and writing the word file where --dir and
# --user-words say.
#
# Usage: options_cli_test.sh PELOMIR PELOMIR_REPLAY VERSION
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
version="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-options.XXXXXX")"
trap 'rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER XDG_DATA_HOME LANGUAGE LC_ALL \
  LC_MESSAGES
# The messages checked here are the English ones (messages_language_test.sh
# has the Slovene).
export LANG=C.UTF-8

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs a program; its status goes to `status`, its output to out and err.
run() {
  status=0
  (cd "$work/cwd" && exec "$@") >"$work/out" 2>"$work/err" </dev/null ||
    status=$?
}
mkdir -p "$work/cwd"

# Without options and without a display the game does try its window:
# the cases below would fail the same way had they tried it too.
run "$pelomir"
[ "$status" -eq 1 ] && grep -q 'no display' "$work/err" ||
  fail "the game without a display: status $status, $(cat "$work/err")"

for program in "$pelomir" "$replay"; do
  name="$(basename "$program")"
  for help in --help -h; do
    run "$program" "$help"
    [ "$status" -eq 0 ] || fail "$name $help: status $status"
    [ ! -s "$work/err" ] || fail "$name $help wrote on stderr: $(cat "$work/err")"
    head -n1 "$work/out" | grep -q "^usage: $name \[--dir DIR | --user-words\]" ||
      fail "$name $help: $(head -n3 "$work/out")"
  done
  run "$program" --version
  [ "$status" -eq 0 ] || fail "$name --version: status $status"
  [ "$(cat "$work/out")" = "$name $version" ] ||
    fail "$name --version says '$(cat "$work/out")', not '$name $version'"
  echo "$name --version: $(cat "$work/out")"
done

# Refused: status 2, nothing on stdout, the reason and the usage on
# stderr, and no window tried.
refused() {
  local program="$1" reason="$2" name
  shift 2
  name="$(basename "$program")"
  run "$program" "$@"
  [ "$status" -eq 2 ] ||
    fail "$name $*: status $status, not 2: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$name $*: wrote on stdout: $(cat "$work/out")"
  grep -qF "$name: $reason" "$work/err" ||
    fail "$name $*: no '$reason' in $(cat "$work/err")"
  grep -q "^usage: $name " "$work/err" || fail "$name $*: no usage on stderr"
  ! grep -q 'display' "$work/err" || fail "$name $*: tried the window"
  [ "$(wc -l <"$work/err")" -le 6 ] || fail "$name $*: the usage is not short"
}
volume="--volume must be a whole number from 0 to 100"
refused "$pelomir" "$volume" --volume 101
refused "$pelomir" "$volume" --volume -1
refused "$pelomir" "$volume" --volume abc
refused "$pelomir" "$volume" --volume 50x
refused "$pelomir" "$volume" --volume=
refused "$pelomir" "--volume needs a value" --volume
refused "$pelomir" "--dir needs a value" --fullscreen --dir
refused "$pelomir" "--dir and --user-words cannot be used together" \
  --dir "$work" --user-words
refused "$pelomir" "unexpected argument words.txt" words.txt
refused "$pelomir" "unknown option --bogus" --bogus
refused "$pelomir" "unknown option --ticks" --ticks 5
refused "$pelomir" "--dir $work/missing: No such file or directory (error 2)" \
  --dir "$work/missing"
refused "$replay" "no script given" --dir "$work"
refused "$replay" "unknown option --volume" --volume 50 -
refused "$replay" "unknown option --speak" --speak -
refused "$pelomir" "--speak takes no value" --speak=yes
refused "$replay" "only one script, please" a b
refused "$replay" "--dir and --user-words cannot be used together" \
  --user-words --dir "$work" -
# --word refused before any window: digits, two letters, forty, a sign.
for program in "$pelomir" "$replay"; do
  script=()
  [ "$program" = "$replay" ] && script=(-)
  refused "$program" '--word: "1" cannot be typed into an own word' \
    --word 1234 "${script[@]}"
  refused "$program" \
    "--word: the word has 2 characters; it needs at least 3" \
    --word ab "${script[@]}"
  refused "$program" \
    "--word: the word has 40 characters; at most 39 fit on the screen" \
    --word "$(printf 'a%.0s' $(seq 40))" "${script[@]}"
  refused "$program" '--word: "?" cannot be typed into an own word' \
    "${script[@]}" --word 'kdo?'
done
echo "refused command lines: status 2 with a short usage, no window tried"

# A user directory that cannot be made: a clear message with the error
# number, status 1, no window tried.
printf 'x' >"$work/file"
XDG_DATA_HOME="$work/file" run "$pelomir" --user-words
[ "$status" -eq 1 ] || fail "an unmakeable user directory: status $status"
grep -qF "cannot make the directory $work/file/pelomir for the word file" \
  "$work/err" && grep -qF "Not a directory (error 20)" "$work/err" ||
  fail "an unmakeable user directory: $(cat "$work/err")"
! grep -q 'display' "$work/err" || fail "the window was tried all the same"
echo "unmakeable user directory: $(cat "$work/err")"

# A home that does not exist: refused with status 2, nothing made.
HOME="$work/nonexistent/x" XDG_DATA_HOME="" run "$pelomir" --user-words
[ "$status" -eq 2 ] || fail "a home that does not exist: status $status"
grep -qF "the home directory $work/nonexistent/x does not exist" "$work/err" ||
  fail "a home that does not exist: $(cat "$work/err")"
[ ! -e "$work/nonexistent" ] || fail "a home that does not exist was made"
echo "a home that does not exist: $(head -n1 "$work/err")"

# The replay adds the own word KOLO where the options say, and nowhere
# else; the report shows the words it read there.
own_word_script="$work/own_word.txt"
printf 'wait 1\nkey F2\nwait 1\ntype kolo\nkey Enter\nwait 2\n' \
  >"$own_word_script"
# Field of the report on stdout, as the JSON text: the report's own, which
# comes before the events (a round's event names its word_count too).
word_count() {
  grep -o '"word_count":[0-9]*' "$work/out" | head -n1 | cut -d: -f2
}
ends_with_kolo() {
  [ -f "$1" ] && [ "$(tail -c 6 "$1" | od -An -c | tr -s ' ')" = \
    " K O L O \r \n" ] || fail "$2: $1 does not end in KOLO CR LF"
}

mkdir -p "$work/words"
printf 'MIZA\r\nHIŠA\r\n' >"$work/words/BESEDE.TXT"
run "$replay" --dir "$work/words" "$own_word_script"
[ "$status" -eq 0 ] || fail "replay --dir: status $status: $(cat "$work/err")"
[ "$(word_count)" = 3 ] || fail "replay --dir: $(cat "$work/out")"
ends_with_kolo "$work/words/BESEDE.TXT" "replay --dir"
[ ! -e "$work/cwd/BESEDE.TXT" ] || fail "replay --dir wrote in its directory"
echo "replay --dir: read 2 words there, then 3 with KOLO"

# Without either option: the directory it is started in, as before.
printf 'MIZA\r\n' >"$work/cwd/BESEDE.TXT"
run "$replay" "$own_word_script"
[ "$status" -eq 0 ] && [ "$(word_count)" = 2 ] ||
  fail "replay in its directory: status $status: $(cat "$work/out")"
ends_with_kolo "$work/cwd/BESEDE.TXT" "replay in its directory"
rm "$work/cwd/BESEDE.TXT"
echo "replay without --dir: the word file in its working directory"

# --user-words: XDG_DATA_HOME when absolute, else HOME's .local/share.
for setting in "XDG_DATA_HOME=$work/xdg" "XDG_DATA_HOME=relative" \
  "XDG_DATA_HOME="; do
  case "$setting" in
  "XDG_DATA_HOME=$work/xdg") dir="$work/xdg/pelomir" ;;
  *) dir="$work/home/.local/share/pelomir" ;;
  esac
  rm -rf "$work/xdg" "$work/home"
  mkdir -p "$work/home"
  for round in 1 2; do
    env "$setting" HOME="$work/home" "$replay" --user-words \
      "$own_word_script" >"$work/out" 2>"$work/err" ||
      fail "replay --user-words ($setting): $(cat "$work/err")"
    [ -d "$dir" ] || fail "replay --user-words ($setting): no $dir"
    ends_with_kolo "$dir/BESEDE.TXT" "replay --user-words ($setting)"
    [ "$round" = 2 ] || cp "$dir/BESEDE.TXT" "$work/first.txt"
  done
  # The second run read the file the first one made: every line of it is
  # a word, and KOLO, among them, was not added again.
  count="$(word_count)"
  lines="$(tr -cd '\n' <"$dir/BESEDE.TXT" | wc -c)"
  [ "$count" = "$lines" ] ||
    fail "replay --user-words ($setting): $count words from $lines lines"
  cmp -s "$work/first.txt" "$dir/BESEDE.TXT" ||
    fail "replay --user-words ($setting): the second run added KOLO again"
  [ ! -e "$work/cwd/BESEDE.TXT" ] || fail "replay --user-words wrote in its directory"
  echo "replay --user-words with $setting: $dir/BESEDE.TXT, $count words"
done

# --word žirafa: the replay's first round is ŽIRAFA, in the letter code
# zIRAFA, on the built-in list, and no word file is written.
rm -f "$work/cwd/BESEDE.TXT"
printf 'wait 1\n' >"$work/word.txt"
run "$replay" --word žirafa "$work/word.txt"
[ "$status" -eq 0 ] || fail "replay --word: status $status: $(cat "$work/err")"
grep -qF '"word_count":201,' "$work/out" &&
  grep -qF '"rounds":[{"word":"zIRAFA","word_index":0,' "$work/out" ||
  fail "replay --word žirafa: $(cat "$work/out")"
[ ! -e "$work/cwd/BESEDE.TXT" ] || fail "replay --word wrote a word file"
echo "replay --word žirafa: the first round is zIRAFA, no word file"

echo "PASS"
