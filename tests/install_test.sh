#!/usr/bin/env bash
# Installs the built game into a temporary prefix and checks that a desktop
# finds everything: both programs, the menu entry, the icons and the manual.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install: $*"; exit 1; }
for f in bin/pelomir bin/pelomir-replay; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done
desktop="$prefix/share/applications/pelomir.desktop"
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Name=Pelomir' "$desktop" || fail "desktop entry has no Name=Pelomir"
grep -q '^Comment=' "$desktop" || fail "desktop entry has no English comment"
grep -q '^Comment\[sl\]=' "$desktop" || fail "desktop entry has no Slovene comment"
grep -Eq '^Categories=(.*;)?Game;' "$desktop" || fail "desktop entry is not in Game"
grep -qx 'Exec=pelomir' "$desktop" || fail "desktop entry does not start pelomir"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop"
fi
for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pelomir.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  # PNG signature, then IHDR with the width and height of the size.
  python3 - "$icon" "$size" <<'PY' || fail "${size}px icon is not a ${size}x${size} PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
assert data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR'
assert struct.unpack('>II', data[16:24]) == (size, size)
PY
done
man="$prefix/share/man/man6/pelomir.6"
[ -f "$man" ] || fail "no manual page pelomir(6)"
for section in KEYS FILES 'WORD FILE FORMAT'; do
  grep -q "^\.SH $section" "$man" || fail "manual page lacks $section"
done
# The installed replay tool runs on its own: a one-key game in the prefix.
work="$prefix/play"; mkdir -p "$work"
printf 'wait 1\nkey Esc\nwait 1\n' | "$prefix/bin/pelomir-replay" --dir "$work" - \
  | grep -q '"ended":true' || fail "installed pelomir-replay did not play"
echo "install: everything in place under a temporary prefix"
