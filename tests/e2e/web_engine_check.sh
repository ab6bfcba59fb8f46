# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the web tests: require_engine ENGINE skips (exit 77) when the
# engine's browser is not installed and fails when what tools/setup.sh
# installs next to it is missing. chromium is driven through Selenium and
# chromedriver, firefox (firefox-esr) over its own WebDriver BiDi with
# python3-websocket, webkit (WebKitGTK's MiniBrowser) through Selenium and
# WebKitWebDriver on an Xvfb display, all from Debian's /usr/bin/python3.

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
      for tool in /usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser \
        /usr/bin/WebKitWebDriver; do
        if [ ! -x "$tool" ]; then
          echo "SKIP: $tool is not installed (apt-get install webkit2gtk-driver)"
          exit 77
        fi
      done
      command -v Xvfb >/dev/null 2>&1 ||
        fail "Xvfb is missing (apt-get install xvfb)"
      "$python" -c 'import selenium' 2>/dev/null ||
        fail "Selenium is missing (apt-get install python3-selenium)"
      ;;
    *) fail "no browser engine $1 (chromium, firefox or webkit)" ;;
  esac
}
