# SPDX-License-Identifier: GPL-2.0-or-later
# GNOME's and KDE's compositors for the end-to-end scripts and the bench,
# beside wayland_session.sh's sway, whose throwaway user, scratch
# directory and clean-up they share (source that first): mutter headless
# with a virtual monitor, kwin on its virtual framebuffer, each with its
# own Xwayland (DISPLAY set as on a desktop), in a D-Bus session of its
# own, and PipeWire for mutter's screen cast. Skips where a compositor
# cannot start, saying why.

# The session's user is removed once none of its processes is left: a
# compositor and its Xwayland take a moment to die after SIGKILL, and
# userdel refuses a user that still runs anything.
desktop_cleanup() {
  local user="$made_user" i
  wl_cleanup
  if [ -n "$user" ] && id "$user" >/dev/null 2>&1; then
    for ((i = 0; i < 100; i++)); do
      pkill -KILL -u "$user" 2>/dev/null || true
      userdel "$user" 2>/dev/null && break
      sleep 0.05
    done
  fi
}
trap desktop_cleanup EXIT

# The session's D-Bus: a bus of its own, as its user; sets bus_address.
start_session_bus() {
  command -v dbus-daemon >/dev/null 2>&1 ||
    skip "dbus-daemon is not installed (tools/setup.sh --tests installs it)"
  user_dir "$WORK/home"
  runtime_dir="$WORK/runtime"
  user_dir "$runtime_dir"
  chmod 700 "$runtime_dir"
  rm -f "$WORK/bus"
  as_user dbus-daemon --session --nofork --nopidfile \
    --address="unix:path=$runtime_dir/bus" --print-address=1 \
    >"$WORK/bus" 2>"$WORK/dbus.log" &
  own_process $!
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ -s "$WORK/bus" ] && break
    sleep 0.05
  done
  [ -s "$WORK/bus" ] || skip "no D-Bus session: $(tail -n 3 "$WORK/dbus.log")"
  bus_address="$(head -n 1 "$WORK/bus")"
}

# Runs a command as the session's user in the desktop session: its bus,
# its Wayland and X11 displays, and GSettings from the scratch keyfile.
in_desktop() {
  local env=("DBUS_SESSION_BUS_ADDRESS=$bus_address" GSETTINGS_BACKEND=keyfile
    "XDG_CONFIG_HOME=$WORK/home/.config")
  [ -z "${DISPLAY:-}" ] || env+=("DISPLAY=$DISPLAY")
  [ -z "${XAUTHORITY:-}" ] || env+=("XAUTHORITY=$XAUTHORITY")
  as_user "${env[@]}" "$@"
}

# Waits for the compositor's Wayland socket and its X11 display; sets
# WAYLAND_DISPLAY and DISPLAY. $1 names the compositor, $2 its log.
wait_for_displays() {
  local name="$1" log="$2" runner="${wl_pids[-1]}" i socket=""
  for ((i = 0; i < 200; i++)); do
    socket="$(find "$runtime_dir" -maxdepth 1 -name 'wayland-*' \
      ! -name '*.lock' -printf '%f\n' 2>/dev/null | head -n1)"
    [ -n "$socket" ] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$socket" ] || skip "$name cannot start here: $(tail -n 5 "$log")"
  export WAYLAND_DISPLAY="$socket"
}

# The process named NAME under RUNNER (the shell and runuser that
# started it, or itself), for its CPU; waits up to 30 s for it.
compositor_process() {
  local runner="$1" name="$2" pid queue deadline=$((SECONDS + 30))
  while [ "$SECONDS" -le "$deadline" ]; do
    queue=("$runner")
    while [ ${#queue[@]} -gt 0 ]; do
      pid="${queue[0]}"
      queue=("${queue[@]:1}")
      if [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = "${name:0:15}" ]; then
        echo "$pid"
        return 0
      fi
      # shellcheck disable=SC2207 # pids are words
      queue+=($(pgrep -P "$pid" 2>/dev/null || true))
    done
    sleep 0.05
  done
  echo "$runner"
}

# mutter headless with one virtual monitor of SIZE, its own Xwayland,
# and with `cast` as $2 PipeWire beside it for the screen cast. Sets
# compositor_pid. A fractional scale needs mutter's framebuffer scaling,
# switched on here; the scale itself is set through its D-Bus
# (desktop_driver.py).
start_mutter() {
  local size="$1" cast="${2:-}" tool
  local tools=(mutter)
  [ -z "$cast" ] || tools+=(pipewire wireplumber gst-launch-1.0)
  for tool in "${tools[@]}"; do
    command -v "$tool" >/dev/null 2>&1 ||
      skip "$tool is not installed (tools/setup.sh --tests installs it)"
  done
  start_session_bus
  mkdir -p "$WORK/home/.config/glib-2.0/settings"
  cat >"$WORK/home/.config/glib-2.0/settings/keyfile" <<EOC
[org/gnome/mutter]
experimental-features=['scale-monitor-framebuffer']
EOC
  [ -z "$made_user" ] || chown -R "$made_user:" "$WORK/home/.config"
  unset WAYLAND_DISPLAY SWAYSOCK DISPLAY SDL_VIDEODRIVER
  if [ -n "$cast" ]; then
    in_desktop pipewire >"$WORK/pipewire.log" 2>&1 &
    own_process $!
    in_desktop wireplumber >"$WORK/wireplumber.log" 2>&1 &
    own_process $!
  fi
  # The Slovene keyboard: Č and Ž on keys of their own.
  in_desktop XDG_SESSION_TYPE=wayland XKB_DEFAULT_LAYOUT=si \
    mutter --headless --wayland \
    --virtual-monitor "$size" >"$WORK/mutter.log" 2>&1 &
  own_process $!
  local runner=$!
  wait_for_displays mutter "$WORK/mutter.log"
  compositor_pid="$(compositor_process "$runner" mutter)"
  # mutter's own Xwayland, as on a GNOME desktop.
  local i x11=""
  for ((i = 0; i < 200; i++)); do
    x11="$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' \
      "$WORK/mutter.log" | head -n1)"
    [ -n "$x11" ] && break
    sleep 0.05
  done
  [ -n "$x11" ] ||
    skip "mutter started no Xwayland: $(tail -n 5 "$WORK/mutter.log")"
  export DISPLAY="$x11"
  wait_for_bus_name org.gnome.Mutter.RemoteDesktop ||
    skip "mutter is not on its D-Bus: $(tail -n 5 "$WORK/mutter.log")"
}

# kwin on its virtual framebuffer of SIZE pixels at SCALE with Xwayland
# (kwin takes the size in desktop units); a copy of the binary where the
# kernel refuses its file capability to this user. Sets compositor_pid.
start_kwin() {
  local size="$1" scale="$2" kwin width height
  width="$(awk -v w="${size%x*}" -v s="$scale" 'BEGIN { printf "%d", w / s }')"
  height="$(awk -v h="${size#*x}" -v s="$scale" 'BEGIN { printf "%d", h / s }')"
  kwin="$(command -v kwin_wayland || true)"
  [ -n "$kwin" ] ||
    skip "kwin_wayland is not installed (tools/setup.sh --tests installs it)"
  start_session_bus
  if ! as_user "$kwin" --version >/dev/null 2>&1; then
    kwin="$(install_program "$kwin")"
    as_user "$kwin" --version >/dev/null 2>&1 ||
      skip "kwin_wayland does not run here, even as a copy"
  fi
  unset WAYLAND_DISPLAY SWAYSOCK DISPLAY SDL_VIDEODRIVER
  mkdir -p "$WORK/home/.config"
  # No lock screen, no screen edges and no session to restore.
  printf '[Plugins]\nscreenedgeEnabled=false\n' >"$WORK/home/.config/kwinrc"
  # The Slovene keyboard: Č and Ž on keys of their own.
  printf '[Layout]\nLayoutList=si\nUse=true\n' >"$WORK/home/.config/kxkbrc"
  [ -z "$made_user" ] || chown -R "$made_user:" "$WORK/home/.config"
  # kwin starts the program it is given with its displays set, as a
  # Plasma session's programs get them: it writes them down.
  local env_file="$WORK/home/kwin.env"
  # Its screenshots and fake input for the test, which a Plasma session
  # grants only to programs whose menu entries ask for them.
  in_desktop XDG_SESSION_TYPE=wayland KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 \
    KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 \
    "$kwin" \
    --virtual --width "$width" --height "$height" --scale "$scale" \
    --xwayland --no-lockscreen --no-global-shortcuts --no-kactivities \
    --socket wayland-kwin "sh -c 'env >$env_file.new && mv $env_file.new $env_file'" \
    >"$WORK/kwin.log" 2>&1 &
  own_process $!
  local runner=$!
  wait_for_displays kwin "$WORK/kwin.log"
  compositor_pid="$(compositor_process "$runner" "$(basename "$kwin")")"
  local i
  for ((i = 0; i < 300; i++)); do
    [ -s "$env_file" ] && break
    kill -0 "$runner" 2>/dev/null || break
    sleep 0.05
  done
  [ -s "$env_file" ] || skip "kwin started no Xwayland: $(tail -n 5 "$WORK/kwin.log")"
  DISPLAY="$(sed -n 's/^DISPLAY=//p' "$env_file")"
  XAUTHORITY="$(sed -n 's/^XAUTHORITY=//p' "$env_file")"
  [ -n "$DISPLAY" ] || skip "kwin's programs get no DISPLAY"
  export DISPLAY
  [ -z "$XAUTHORITY" ] || export XAUTHORITY
  wait_for_bus_name org.kde.KWin ||
    skip "kwin is not on its D-Bus: $(tail -n 5 "$WORK/kwin.log")"
}

# Whether NAME shows up on the session's bus within 10 s.
wait_for_bus_name() {
  local i
  for ((i = 0; i < 200; i++)); do
    in_desktop dbus-send --session --print-reply --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      "string:$1" 2>/dev/null | grep -q 'boolean true' && return 0
    sleep 0.05
  done
  return 1
}
