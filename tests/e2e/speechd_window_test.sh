#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# pelomir --speak against Debian's own speech service: speech-dispatcher
# with its espeak-ng module, on a configuration and socket of the test's
# own (reached through SPEECHD_ADDRESS), its sound into a private
# PulseAudio's null sink. A won round is played in the window: the service
# gets each of the replay's sentences in SSML, hands them to espeak-ng in
# Slovene, and the voice is heard on the sink. Then the service is ended
# and started again in the middle of the round: the game says so in one
# line for the loss and one for the return, and the sentences of the later
# keys reach the new service.
#
# Usage: speechd_window_test.sh PELOMIR PELOMIR_REPLAY
set -euo pipefail
pelomir="$(realpath "$1")"
replay="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
python="${PYTHON3:-python3}"
source "$here/x_session.sh"
source "$here/window_plan.sh"

require_tools "$python" speech-dispatcher pulseaudio pactl parec espeak-ng
[ -x /usr/lib/speech-dispatcher-modules/sd_espeak-ng ] ||
  fail "speech-dispatcher-espeak-ng is not installed"
start_xvfb 1280x1024
echo "Xvfb on $DISPLAY, scratch directory $WORK"
# The game's own sound is not what this test is about.
export SDL_AUDIODRIVER=dummy
# The library must never start a service of its own in this one's place.
export SPEECHD_CMD="$WORK/no-speech-dispatcher"

# --- A private sound server with one null sink --------------------------
pulse_dir="$WORK/pulse"
mkdir -p "$pulse_dir"
{
  echo "load-module module-native-protocol-unix auth-anonymous=1 socket=$pulse_dir/native"
  echo "load-module module-null-sink sink_name=voice rate=22050 channels=1"
  echo "set-default-sink voice"
} >"$pulse_dir/voice.pa"
HOME="$pulse_dir" XDG_RUNTIME_DIR="$pulse_dir" PULSE_RUNTIME_PATH="$pulse_dir" \
  PULSE_STATE_PATH="$pulse_dir" pulseaudio -n -F "$pulse_dir/voice.pa" \
  --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --log-target=file:"$pulse_dir/log" >/dev/null 2>&1 &
own_process $!
export PULSE_SERVER="unix:$pulse_dir/native"
deadline=$((SECONDS + 30))
while [ "$SECONDS" -le "$deadline" ]; do
  pactl info >/dev/null 2>&1 && break
  sleep 0.1
done
pactl info >/dev/null 2>&1 ||
  fail "PulseAudio did not start: $(cat "$pulse_dir/log" 2>/dev/null)"
# Everything the sink plays, as 16-bit samples.
parec -d voice.monitor --raw --format=s16le --rate=22050 --channels=1 \
  >"$WORK/voice.raw" 2>"$WORK/parec.err" &
own_process $!

# --- The speech service ---------------------------------------------------
socket="$WORK/speechd.sock"
conf="$WORK/speechd"
mkdir -p "$conf/modules"
# English unless the game asks for Slovene; espeak-ng the only module.
cat >"$conf/speechd.conf" <<EOF
CommunicationMethod "unix_socket"
SocketPath "$socket"
DefaultLanguage "en"
AudioOutputMethod "pulse"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
: >"$conf/modules/espeak-ng.conf"

# Starts the service as WORK/NAME (its log in WORK/NAME/), sets
# service_pid once its socket takes a connection.
start_service() {
  local name="$1"
  mkdir -p "$WORK/$name"
  rm -f "$socket"
  speech-dispatcher -s -t 0 -C "$conf" -S "$socket" -c unix_socket -l 5 \
    -L "$WORK/$name" -P "$WORK/$name/pid" >"$WORK/$name/out" 2>&1 &
  service_pid=$!
  own_process "$service_pid"
  for ((i = 0; i < 200; i++)); do
    [ -S "$socket" ] && "$python" -c 'import socket, sys
socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$socket" 2>/dev/null &&
      return 0
    kill -0 "$service_pid" 2>/dev/null ||
      fail "speech-dispatcher ended at start: $(cat "$WORK/$name/out")"
    sleep 0.05
  done
  fail "speech-dispatcher opened no socket: $(cat "$WORK/$name/out")"
}

# Whether the service's log WORK/NAME holds, in order, the SSML of the
# replay's sentences FROM to TO (Python's slice), each queued as received,
# and whether it gave espeak-ng the Slovene language.
check_service() {
  local name="$1" from="$2" to="$3"
  "$python" - "$WORK/$name/speech-dispatcher.log" "$replay_dir/report.json" \
    "$from" "$to" <<'PY'
import json, re, sys
log = open(sys.argv[1], encoding="utf-8", errors="replace").read()
report = json.load(open(sys.argv[2], encoding="utf-8"))
wanted = [s["ssml"] for s in report["spoken"]][int(sys.argv[3]):int(sys.argv[4])]
queued = re.findall(r"Queueing message \|(.*?)\| with priority", log)
if queued != wanted:
    sys.exit("the service queued\n  %s\nwhere the replay says\n  %s"
             % ("\n  ".join(queued), "\n  ".join(wanted)))
if not re.search(r"^language=sl$", log, re.M):
    sys.exit("espeak-ng was never given the Slovene language")
if re.search(r"^language=(?!sl$)", log, re.M):
    sys.exit("espeak-ng was given another language too")
if "701 BEGIN" not in log:
    sys.exit("espeak-ng never began to speak")
print("%s: %d sentences in SSML, said in Slovene" % (sys.argv[1], len(queued)))
PY
}

# --- The won round --------------------------------------------------------
plan=(
  "shot start $question_mark"
  "key m m $letter"
  "key b b $letter"
  "key z z $letter"
  "key i i $letter"
  "key a a $letter"
  "key Escape Esc $cycle"
  "key x x 1.0"
)
replay_dir="$WORK/replay"
run_replay "$replay_dir" "${plan[@]}"

start_service first
run="$WORK/game"
mkdir -p "$run"
one_word_file "$run"
SPEECHD_ADDRESS="unix_socket:$socket" start_game "$run" "$pelomir" --speak
# The round and the first two letters; the voice has time to be heard.
play_in_window "$run" "$replay_dir/shots" "${plan[@]:0:3}"
wait_for_line "$WORK/first/speech-dispatcher.log" '702 END|703 STOP' \
  >/dev/null
check_service first 0 3 || fail "the first service's sentences differ"

# --- The service is restarted between two keys ----------------------------
kill "$service_pid"
wait "$service_pid" 2>/dev/null || true
start_service second
play_in_window "$run" "$replay_dir/shots" "${plan[@]:3}"
wait_for_exit "$game_pid" || fail "the game did not end after the statistics"
[ "$exit_status" -eq 0 ] ||
  fail "the game ended with status $exit_status: $(cat "$run/game.err")"
[ "$(wc -l <"$run/game.err")" -eq 2 ] &&
  head -1 "$run/game.err" | grep -q 'speech service stopped answering' &&
  tail -1 "$run/game.err" | grep -q 'speech service answers again' ||
  fail "not one line for the loss and one for the return: $(cat "$run/game.err")"
echo "told: $(tr '\n' ';' <"$run/game.err")"
# The letter that found the service gone is said again to the new one.
check_service second 3 100 || fail "the second service's sentences differ"

# --- The voice on the sink -------------------------------------------------
"$python" - "$WORK/voice.raw" <<'PY' || fail "no voice on the sink"
import array, sys
data = open(sys.argv[1], "rb").read()
samples = array.array("h", data[:len(data) // 2 * 2])
loud = sum(1 for s in samples if abs(s) > 1000)
if loud < 22050 // 10:
    sys.exit("only %d loud samples of %d on the sink" % (loud, len(samples)))
print("%.1f s of sound on the sink, %d samples louder than 1000"
      % (len(samples) / 22050, loud))
PY
echo "PASS"
