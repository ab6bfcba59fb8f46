#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# pelomir --speak against a stand-in speech service on a socket of the
# test's own (speech_service.py, reached through SPEECHD_ADDRESS): the
# window game, played with xdotool, sends exactly the replay's sentences
# for the same keys, in order, in SSML (each letter in a say-as),
# cancelling what is still said before each one a key brought; when the
# service goes away in the middle of the game, or there is no service at
# all, the game says so once on standard error and plays on as the replay
# does; when a service starts again on the same socket, one more line says
# so and the sentences of the later keys reach it.
#
# Usage: speak_window_test.sh PELOMIR PELOMIR_REPLAY
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"
source "$here/window_plan.sh"

require_tools "$python" setxkbmap
start_xvfb 1600x1200
setxkbmap si || fail "the Slovene keyboard layout is missing"
echo "Xvfb on $DISPLAY, scratch directory $WORK"
# No real service may be started in its place.
export SPEECHD_CMD="$WORK/no-speech-dispatcher"
# The sound is not what this test is about, and the disk driver writes
# to standard error, which must hold only what the game says.
export SDL_AUDIODRIVER=dummy

# Starts the stand-in on WORK/NAME.sock, logging to WORK/NAME.log.
start_service() {
  local name="$1"
  shift
  "$python" "$here/speech_service.py" "$WORK/$name.sock" "$WORK/$name.log" \
    "$@" >"$WORK/$name.out" 2>&1 &
  own_process $!
  wait_for_line "$WORK/$name.out" '^ready$' $! >/dev/null
}

# The sentences a run's log holds, one a line; and whether every one a key
# brought came after a CANCEL (the replay's events tell which follow the
# one before at once: a round's end after its last letter or an own word,
# a round on an own word).
check_sentences() {
  local log="$1" report="$2" count="$3"
  "$python" - "$log" "$report" "$count" <<'PY'
import json, sys
log = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
report = json.load(open(sys.argv[2], encoding="utf-8"))
count = int(sys.argv[3])
spoken = [s["ssml"] for s in report["spoken"]][:count]
said = [entry["speak"] for entry in log if "speak" in entry]
if said != spoken:
    sys.exit("the game said\n  %s\nwhere the replay says\n  %s"
             % ("\n  ".join(said), "\n  ".join(spoken)))
types = [e["type"] for e in report["events"]]
cancelled = []
cancel = False
for entry in log:
    if entry.get("command", "").upper() == "CANCEL SELF":
        cancel = True
    if "speak" in entry:
        cancelled.append(cancel)
        cancel = False
for i, was in enumerate(cancelled):
    before = types[i - 1] if i > 0 else None
    follows = (types[i] == "round_end" and before in ("letter", "own_word")
               or types[i] == "round" and before == "own_word")
    if was == follows:
        sys.exit("sentence %d (%s after %s) %s" % (
            i + 1, types[i], before,
            "cut short the one before" if was else "came without a CANCEL"))
language = [e["command"] for e in log if "LANGUAGE" in e.get("command", "")]
if language != ["SET SELF LANGUAGE sl"]:
    sys.exit("the language was set as %s" % language)
ssml = [e["command"] for e in log if "SSML_MODE" in e.get("command", "")]
if [c.upper() for c in ssml] != ["SET SELF SSML_MODE ON"]:
    sys.exit("the SSML mode was set as %s" % ssml)
print("%d sentences as the replay has them; %d cut short the one before"
      % (len(said), sum(cancelled)))
PY
}

# --- The whole game, every sentence --------------------------------------
replay_dir="$WORK/replay"
run_replay "$replay_dir" "${game_plan[@]}"
sentences="$(report_field "$replay_dir/report.json" spoken |
  "$python" -c 'import json, sys; print(len(json.load(sys.stdin)))')"
[ "$sentences" -ge 10 ] || fail "the replay says only $sentences sentences"

start_service spoken
run="$WORK/spoken"
mkdir -p "$run"
one_word_file "$run"
SPEECHD_ADDRESS="unix_socket:$WORK/spoken.sock" \
  start_game "$run" "$pelomir" --speak
play_in_window "$run" "$replay_dir/shots" "${game_plan[@]:0:${#game_plan[@]}-1}"
last="$(now_ms)"
read -r _ key _ <<<"${game_plan[-1]}"
xdotool key "$key"
expect_clean_end "$run" "$last" 3000 "after the statistics"
[ ! -s "$run/game.err" ] || fail "the game complained: $(cat "$run/game.err")"
wait_for_line "$WORK/spoken.log" '"closed": "by the client"' >/dev/null
check_sentences "$WORK/spoken.log" "$replay_dir/report.json" "$sentences" ||
  fail "the sentences differ"

# --- The service goes away in the middle of the game -----------------------
start_service closing --close-after 4
run="$WORK/closing"
mkdir -p "$run"
one_word_file "$run"
SPEECHD_ADDRESS="unix_socket:$WORK/closing.sock" \
  start_game "$run" "$pelomir" --speak
# The pictures still come as the replay's, to the sixth mistake, long
# after the service went away; Esc at the prompt then ends the game.
for ((upto = 0; upto < ${#game_plan[@]}; upto++)); do
  [[ "${game_plan[upto]}" == "shot six_mistakes"* ]] && break
done
play_in_window "$run" "$replay_dir/shots" "${game_plan[@]:0:upto+1}"
last="$(now_ms)"
xdotool key Escape
expect_clean_end "$run" "$last" 3000 "after the service went away"
check_sentences "$WORK/closing.log" "$replay_dir/report.json" 4 ||
  fail "the sentences before the service went away differ"
[ "$(wc -l <"$run/game.err")" -eq 1 ] &&
  grep -q 'speech service stopped answering' "$run/game.err" ||
  fail "not one line about the lost service: $(cat "$run/game.err")"
echo "told once: $(cat "$run/game.err")"

# --- The service goes away, and starts again --------------------------------
# Five sentences reach the first service: the round, the own-word entry's
# opening and end, the round on the own word, the first N. The second N
# finds none and the game says so; a service started again on the same
# socket gets the sentences of every key after that, from the refused A
# to the sixth mistake.
start_service restart --close-after 5
run="$WORK/restart"
mkdir -p "$run"
one_word_file "$run"
SPEECHD_ADDRESS="unix_socket:$WORK/restart.sock" \
  start_game "$run" "$pelomir" --speak
# The first N guessed, after the own word (which has an N of its own).
for ((first_n = 0; first_n < ${#game_plan[@]}; first_n++)); do
  [[ "${game_plan[first_n]}" == "key Return"* ]] && break
done
for (( ; first_n < ${#game_plan[@]}; first_n++)); do
  [[ "${game_plan[first_n]}" == "key n n"* ]] && break
done
play_in_window "$run" "$replay_dir/shots" "${game_plan[@]:0:first_n+2}"
wait_for_line "$run/game.err" 'speech service stopped answering' >/dev/null
mv "$WORK/restart.log" "$WORK/restart_before.log"
start_service restart
play_in_window "$run" "$replay_dir/shots" \
  "${game_plan[@]:first_n+2:upto-first_n-1}"
last="$(now_ms)"
xdotool key Escape
expect_clean_end "$run" "$last" 3000 "after the service came back"
[ "$(wc -l <"$run/game.err")" -eq 2 ] &&
  head -1 "$run/game.err" | grep -q 'speech service stopped answering' &&
  tail -1 "$run/game.err" | grep -q 'speech service answers again' ||
  fail "not one line for the loss and one for the return: $(cat "$run/game.err")"
"$python" - "$WORK/restart.log" "$replay_dir/report.json" <<'PY' ||
import json, sys
log = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
report = json.load(open(sys.argv[2], encoding="utf-8"))
said = [entry["speak"] for entry in log if "speak" in entry]
# From the refused A (the seventh sentence) to the sixth mistake's H.
spoken = [s["ssml"] for s in report["spoken"]][6:13]
if said != spoken:
    sys.exit("the service started again got\n  %s\nwhere the replay says\n  %s"
             % ("\n  ".join(said), "\n  ".join(spoken)))
commands = [e["command"].upper() for e in log if "command" in e]
for wanted in ("SET SELF LANGUAGE SL", "SET SELF SSML_MODE ON"):
    if wanted not in commands:
        sys.exit("the game did not send %s again: %s" % (wanted, commands))
print("%d sentences reached the service started again" % len(said))
PY
  fail "the sentences after the return differ"
echo "told: $(tr '\n' ';' <"$run/game.err")"

# --- No service at all -----------------------------------------------------
short_plan=(
  "shot start $question_mark"
  "key m m $letter"
  "key b b $letter"
  "shot two_letters $question_mark"
)
short_dir="$WORK/short_replay"
run_replay "$short_dir" "${short_plan[@]}"
run="$WORK/silent"
mkdir -p "$run"
one_word_file "$run"
# The service the library then starts refuses with a reason of two lines.
printf '%s\n' '#!/bin/sh' \
  'echo "the audio output cannot be opened" >&2' \
  'echo "no output module answered" >&2' 'exit 1' \
  >"$WORK/refusing-speech-dispatcher"
chmod 755 "$WORK/refusing-speech-dispatcher"
SPEECHD_ADDRESS="unix_socket:$WORK/nobody.sock" \
  SPEECHD_CMD="$WORK/refusing-speech-dispatcher" \
  start_game "$run" "$pelomir" --speak
play_in_window "$run" "$short_dir/shots" "${short_plan[@]}"
last="$(now_ms)"
# Esc at the prompt: no round counts, the game ends at once.
xdotool key Escape
expect_clean_end "$run" "$last" 3000 "after Esc with no service"
# One line, the service's reason in it, its two lines run together.
[ "$(wc -l <"$run/game.err")" -eq 1 ] &&
  grep -q 'no speech service' "$run/game.err" &&
  grep -qF 'the audio output cannot be opened no output module answered' \
    "$run/game.err" ||
  fail "not one line about the missing service: $(cat -A "$run/game.err")"
echo "told once: $(cat "$run/game.err")"

echo "PASS"
