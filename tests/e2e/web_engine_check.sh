# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the web tests: require_engine ENGINE skips (exit 77) when the
# engine's browser is not installed and fails when what tools/setup.sh
# installs next to it is missing. chromium is driven through Selenium and
# chromedriver, firefox (firefox-esr) over its own WebDriver BiDi with
# python3-websocket, both from Debian's /usr/bin/python3; webkit is
# WebKitGTK's MiniBrowser through WebKitWebDriver, on an Xvfb of the
# test's own (start_display below).

# start_display: a private Xvfb for an engine that needs a display (webkit),
# its DISPLAY exported; its pid is appended to the caller's pids array.
start_display() {
  local number_file number="" _
  number_file="$(mktemp "${TMPDIR:-/tmp}/pelomir-display.XXXXXX")"
  # Xvfb picks a free display itself and writes its number.
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp \
    3>"$number_file" >/dev/null 2>&1 &
  pids+=("$!")
  for _ in $(seq 1 100); do
    number="$(tr -dc 0-9 <"$number_file")"
    [ -n "$number" ] && break
    sleep 0.1
  done
  rm -f "$number_file"
  [ -n "$number" ] || fail "Xvfb did not start"
  export DISPLAY=":$number"
}

require_engine() {
  local python=/usr/bin/python3 tool
  case "$1" in
    chromium)
      for tool in /usr/bin/chromium /usr/bin/chromedriver; do
        if [ ! -x "$tool" ]; then
          echo "SKIP: $tool is not installed (apt-get install chromium chromium-driver)"
          exit 77
        fi
      done
      "$python" -c 'import selenium' 2>/dev/null ||
        fail "Selenium is missing (apt-get install python3-selenium)"
      ;;
    firefox)
      if [ ! -x /usr/bin/firefox-esr ]; then
        echo "SKIP: /usr/bin/firefox-esr is not installed (apt-get install firefox-esr)"
        exit 77
      fi
      "$python" -c 'import websocket' 2>/dev/null ||
        fail "websocket is missing (apt-get install python3-websocket)"
      ;;
    webkit)
      for tool in /usr/bin/WebKitWebDriver \
        /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser; do
        if [ ! -x "$tool" ]; then
          echo "SKIP: $tool is not installed (apt-get install webkit2gtk-driver)"
          exit 77
        fi
      done
      command -v Xvfb >/dev/null 2>&1 || fail "Xvfb is missing (apt-get install xvfb)"
      ;;
    *) fail "no browser engine $1 (chromium, firefox or webkit)" ;;
  esac
}
