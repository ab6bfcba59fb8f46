# SPDX-License-Identifier: GPL-2.0-or-later
# Playing one plan of keys twice, in the real window and in the replay
# tool, and holding the window's pictures against the replay's shots.
# Source it after x_session.sh; it uses `replay` (the replay tool),
# `python` and `here` (this folder), and game_pid and game_window from
# start_game.
# The plans are game_plan.sh's, the same for the window and the replay.

# One word in the file: every draw gives it, whatever the clock says.
one_word_file() {
  printf 'MIZA\r\n' >"$1/BESEDE.TXT"
}

source "$here/game_plan.sh"

# Milliseconds since the epoch.
now_ms() {
  echo $(($(date +%s%N) / 1000000))
}

# The replay tool's script for a plan; its screenshots go to `shots`.
replay_script() {
  local shots="$1" line kind a b c
  shift
  echo "wait 1"
  for line in "$@"; do
    read -r kind a b c _ <<<"$line"
    case "$kind" in
    key) printf 'key %s\nwait %s\n' "$b" "$c" ;;
    shot) printf 'shot %s/%s.png\n' "$shots" "$a" ;;
    esac
  done
}

# Runs a plan through the replay tool in its own directory and keeps its
# JSON report in `dir`/report.json.
run_replay() {
  local dir="$1"
  shift
  mkdir -p "$dir/shots"
  one_word_file "$dir"
  replay_script "$dir/shots" "$@" >"$dir/script.txt"
  timeout 60 "$replay" --dir "$dir" "$dir/script.txt" >"$dir/report.json" ||
    fail "the replay failed: $(cat "$dir/report.json")"
}

# A field of the replay's report, as JSON.
report_field() {
  "$python" -c 'import json, sys
print(json.dumps(json.load(open(sys.argv[1]))[sys.argv[2]]))' "$1" "$2"
}

# Captures the window until it matches the replay's screenshot (outside
# the masks), for at most 30 s: a still moment may take a moment to come,
# and a busy machine longer.
expect_picture() {
  local dir="$1" shot="$2" name
  shift 2
  name="$(basename "$shot" .png)"
  local args=() mask
  for mask in "$@"; do
    args+=(--mask "$mask")
  done
  local capture="$dir/$name.xwd" tries=0
  local deadline=$(($(now_ms) + 30000))
  while :; do
    tries=$((tries + 1))
    kill -0 "$game_pid" 2>/dev/null ||
      fail "the game ended before '$name': $(cat "$dir/game.err")"
    if timeout 5 xwd -id "$game_window" -silent >"$capture" \
      2>"$dir/xwd.err" &&
      "$python" "$here/compare_with_replay.py" "$capture" "$shot" \
        "${args[@]}" >"$dir/compare.out" 2>&1; then
      echo "$(cat "$dir/compare.out") (capture $tries)"
      return 0
    fi
    [ "$(now_ms)" -lt "$deadline" ] || break
    sleep 0.2
  done
  cat "$dir/compare.out" "$dir/xwd.err" >&2
  fail "the window never showed the picture '$name' ($tries captures)"
}

# Plays a plan in the window; pictures are compared with the replay's.
play_in_window() {
  local dir="$1" shots="$2" line kind a b c
  shift 2
  for line in "$@"; do
    read -r kind a b c <<<"$line"
    case "$kind" in
    key)
      kill -0 "$game_pid" 2>/dev/null ||
        fail "the game ended before the key $a: $(cat "$dir/game.err")"
      xdotool key "$a"
      sleep "$c"
      ;;
    shot)
      # shellcheck disable=SC2086 # the masks are separate words
      expect_picture "$dir" "$shots/$a.png" $b $c
      ;;
    esac
  done
}

# Waits for the game to end after its last key; fails unless it ends
# with status 0. How long it took since `since_ms` is shown, not judged:
# on a busy machine it says nothing about the game (`limit_ms` is what an
# idle machine takes, for the reader of the log).
expect_clean_end() {
  local dir="$1" since_ms="$2" limit_ms="$3" what="$4"
  wait_for_exit "$game_pid" || fail "the game did not end $what"
  local took_ms=$(($(now_ms) - since_ms))
  [ "$exit_status" -eq 0 ] ||
    fail "the game ended $what with status $exit_status:" \
      "$(cat "$dir/game.err")"
  echo "ended $what: status 0 after $took_ms ms (about $limit_ms at most" \
    "when idle)"
}
