# SPDX-License-Identifier: GPL-2.0-or-later
# Shared pieces of the end-to-end scripts on Wayland: a private headless
# sway (pixman renderer, no input devices, Mesa's software GL for SDL), a
# scratch directory, and the programs run as the session's user. sway
# refuses to run as root: run as root (as CI does), the session belongs to
# a throwaway system user made here and removed on exit, and every file it
# needs is copied into the scratch directory it owns. Source it; it sets
# WORK and session_user, and cleans both up on exit.

skip_code=77

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

skip() {
  echo "SKIP: $*"
  exit "$skip_code"
}

wl_pids=()
session_user=""
made_user=""
runtime_dir=""

# The processes of this session: everything run as the session's user
# through as_user carries the scratch directory's runtime directory in
# its environment, and so do what those start (sway's swaybg among them),
# whatever their parent or process group became.
session_processes() {
  [ -n "$runtime_dir" ] || return 0
  grep -lzxF "XDG_RUNTIME_DIR=$runtime_dir" /proc/[0-9]*/environ \
    2>/dev/null | cut -d/ -f3 | grep -vx "$$" || true
}

# Ends the session's processes: TERM, then KILL for what is left after a
# few seconds; returns once none is left (or after a bound).
end_session_processes() {
  local pids i
  pids="$(session_processes)"
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086 # one pid a word
  kill -TERM $pids 2>/dev/null || true
  for ((i = 0; i < 60; i++)); do
    pids="$(session_processes)"
    [ -n "$pids" ] || return 0
    [ "$i" -ne 30 ] || kill -KILL $pids 2>/dev/null || true
    sleep 0.1
  done
}

# Removes a throwaway user once none of its processes is left (userdel
# refuses a user who still runs something).
remove_user() {
  local name="$1" i
  pkill -KILL -u "$name" 2>/dev/null || true
  for ((i = 0; i < 50; i++)); do
    pgrep -u "$name" >/dev/null 2>&1 || break
    sleep 0.1
  done
  for ((i = 0; i < 10; i++)); do
    userdel "$name" >/dev/null 2>&1 || true
    getent passwd "$name" >/dev/null || return 0
    sleep 0.2
  done
  echo "could not remove the session's user $name" >&2
}

wl_cleanup() {
  local pid
  for pid in "${wl_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  end_session_processes
  for pid in "${wl_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$made_user" ] || remove_user "$made_user"
  if [ -n "${WORK:-}" ] && [ -z "${KEEP_WORK:-}" ]; then
    rm -rf "$WORK"
  fi
}
trap wl_cleanup EXIT
# Interrupted or ended from outside, the script still cleans up.
trap 'exit 130' INT
trap 'exit 143' TERM HUP

# Remembers a background process to end with the script.
own_process() {
  wl_pids+=("$1")
}

# sway, grim and wtype are what the session needs; without one of them
# there is no session to test in, and the test skips saying which.
require_wayland_tools() {
  local tool
  for tool in sway grim wtype swaymsg; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (tools/setup.sh --tests installs it)"
  done
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed"
  done
}

# The scratch directory, readable on the way down for the session's user.
make_work() {
  WORK="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-wayland.XXXXXX")"
  chmod 755 "$WORK"
}

# The user the session runs as: this one, or as root a new system user.
make_session_user() {
  if [ "$(id -u)" -ne 0 ]; then
    session_user="$(id -un)"
    return
  fi
  command -v useradd >/dev/null 2>&1 || fail "useradd is missing"
  # A run killed outright (SIGKILL) could not remove its user: the users
  # of runs whose script is gone are removed here.
  local old
  for old in $(getent passwd | cut -d: -f1 | grep -E '^pelomir-wl-[0-9]+$'); do
    if [ ! -d "/proc/${old#pelomir-wl-}" ]; then
      remove_user "$old"
    fi
  done
  local name="pelomir-wl-$$"
  useradd --system --no-create-home --home-dir "$WORK/home" \
    --shell /usr/sbin/nologin "$name" >"$WORK/useradd.log" 2>&1 ||
    fail "cannot make the session's user: $(cat "$WORK/useradd.log")"
  made_user="$name"
  session_user="$name"
}

# A directory of the scratch directory owned by the session's user.
user_dir() {
  mkdir -p "$1"
  [ -z "$made_user" ] || chown "$made_user:" "$1"
}

# Runs a command as the session's user, in the session, with nothing of
# this environment but the path and what is given as NAME=VALUE first.
as_user() {
  local env=(env -i "PATH=/usr/local/bin:/usr/bin:/bin" "HOME=$WORK/home"
    "XDG_RUNTIME_DIR=$runtime_dir" "LANG=C.UTF-8")
  [ -z "${WAYLAND_DISPLAY:-}" ] || env+=("WAYLAND_DISPLAY=$WAYLAND_DISPLAY")
  [ -z "${SWAYSOCK:-}" ] || env+=("SWAYSOCK=$SWAYSOCK")
  if [ -n "$made_user" ]; then
    runuser -u "$made_user" -- "${env[@]}" "$@"
  else
    "${env[@]}" "$@"
  fi
}

# Copies programs where the session's user reaches them: `install_program
# PATH` prints the copy's path.
install_program() {
  local bin="$WORK/bin"
  [ -d "$bin" ] || user_dir "$bin"
  cp "$1" "$bin/"
  chmod 755 "$bin/$(basename "$1")"
  echo "$bin/$(basename "$1")"
}

# Starts sway headless with one output of SIZE (WIDTHxHEIGHT) at SCALE;
# game windows float in the middle, as on a desktop, so that a window and
# full screen differ. Skips when sway does not start.
start_sway() {
  local size="$1" scale="$2"
  user_dir "$WORK/home"
  runtime_dir="$WORK/runtime"
  user_dir "$runtime_dir"
  chmod 700 "$runtime_dir"
  cat >"$WORK/sway.config" <<EOF
output HEADLESS-1 mode $size scale $scale position 0 0 bg #000000 solid_color
default_border none
default_floating_border none
focus_on_window_activation focus
for_window [app_id=".*"] floating enable
xwayland disable
EOF
  chmod 644 "$WORK/sway.config"
  unset WAYLAND_DISPLAY SWAYSOCK DISPLAY SDL_VIDEODRIVER
  as_user WLR_BACKENDS=headless WLR_RENDERER=pixman \
    WLR_LIBINPUT_NO_DEVICES=1 sway -c "$WORK/sway.config" \
    >"$WORK/sway.log" 2>&1 &
  own_process $!
  local i socket="" deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    socket="$(find "$runtime_dir" -maxdepth 1 -name 'wayland-*' \
      ! -name '*.lock' -printf '%f\n' 2>/dev/null | head -n1)"
    SWAYSOCK="$(find "$runtime_dir" -maxdepth 1 -name 'sway-ipc.*' \
      2>/dev/null | head -n1)"
    [ -n "$socket" ] && [ -n "$SWAYSOCK" ] && break
    kill -0 "${wl_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$socket" ] || [ -z "$SWAYSOCK" ]; then
    skip "sway cannot start here: $(tail -n 5 "$WORK/sway.log")"
  fi
  export WAYLAND_DISPLAY="$socket" SWAYSOCK
  deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    as_user swaymsg -t get_outputs >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  skip "sway does not answer: $(tail -n 5 "$WORK/sway.log")"
}

# Sets the output's scale while the session runs (a fraction too).
set_output_scale() {
  as_user swaymsg output HEADLESS-1 scale "$1" >/dev/null ||
    fail "sway refused the scale $1"
}

# Starts PROGRAM [ARGS...] in DIR (owned by the session's user) with only
# SDL_VIDEODRIVER=wayland for the window and SDL's dummy sound (no sound
# server is started for the throwaway user), or the NAME=VALUE settings
# in the array game_sound when set; stdout and stderr in
# DIR/game.out and game.err. Sets game_pid (the game's own process, as
# sway knows it) and game_runner (what to wait for) once sway shows its
# window.
start_game() {
  local dir="$1" program="$2"
  shift 2
  rm -f "$dir/game.pid"
  local sound=(SDL_AUDIODRIVER=dummy)
  [ -z "${game_sound+set}" ] || sound=("${game_sound[@]}")
  (cd "$dir" && as_user SDL_VIDEODRIVER=wayland "${sound[@]}" \
    sh -c 'echo $$ >game.pid && exec "$@"' game "$program" "$@" \
    >"$dir/game.out" 2>"$dir/game.err") &
  game_runner=$!
  own_process "$game_runner"
  game_pid=""
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ -n "$game_pid" ] || game_pid="$(cat "$dir/game.pid" 2>/dev/null || true)"
    if [ -n "$game_pid" ] && window_field "$game_pid" app_id >/dev/null; then
      return 0
    fi
    kill -0 "$game_runner" 2>/dev/null ||
      fail "the game ended at start: $(cat "$dir/game.err")"
    sleep 0.1
  done
  fail "the game showed no window: $(cat "$dir/game.err")"
}

# A field of the game's window in sway's tree (app_id, rect as
# "X Y WIDTH HEIGHT" in the desktop's units, fullscreen_mode); fails
# (status 1) while it has none.
window_field() {
  as_user swaymsg -t get_tree 2>/dev/null | "$python" -c '
import json, sys
pid, field = int(sys.argv[1]), sys.argv[2]
def walk(node):
    if node.get("pid") == pid and node.get("type") in ("con", "floating_con"):
        return node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        found = walk(child)
        if found:
            return found
node = walk(json.load(sys.stdin))
if node is None:
    sys.exit(1)
value = node.get(field)
if field == "rect":
    value = " ".join(str(value[k]) for k in ("x", "y", "width", "height"))
print(value)' "$1" "$2"
}

# Types keys with wtype: its arguments as they are. Each wtype brings a
# virtual keyboard of its own, the seat's only one: the window is given
# a moment to take up the new keyboard before the first key, and the
# keyboard is held a moment after the last, or sway may drop the device
# before the key reaches the window.
type_keys() {
  as_user wtype -s 150 "$@" -s 100 || fail "wtype failed on $*"
}

# Captures the game's window (sway's rect of it) at the output's scale
# into FILE as PPM.
capture_window() {
  local file="$1" x y w h
  read -r x y w h < <(window_field "$game_pid" rect) || return 1
  as_user grim -t ppm -g "$x,$y ${w}x$h" - >"$file" 2>"$file.err"
}

# Whether the game (its runner, `pid`) ends within 30 s (a bound for a
# hang, not a speed); its exit status goes to `exit_status`.
wait_for_exit() {
  local pid="$1" deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    if ! kill -0 "$pid" 2>/dev/null; then
      exit_status=0
      wait "$pid" || exit_status=$?
      return 0
    fi
    sleep 0.05
  done
  return 1
}
