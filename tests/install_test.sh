#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the built game into a temporary prefix and checks that a desktop
# finds everything under the application id: both programs, the menu entry
# (valid, starting the game on the user's word file), the AppStream entry
# (valid, of this version), the icons, the manual pages in English and
# Slovene, the Slovene message catalogue and the copyright.
# Usage: install_test.sh BUILD_DIR VERSION
set -euo pipefail
build="$1"
version="$2"
id=org.pelomir.Pelomir
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "install: $*"; exit 1; }
for f in bin/pelomir bin/pelomir-replay; do
  [ -x "$prefix/$f" ] || fail "$f is missing or not executable"
done

desktop="$prefix/share/applications/$id.desktop"
[ -f "$desktop" ] || fail "no desktop entry $id.desktop"
for line in 'Type=Application' 'Name=Pelomir' 'Exec=pelomir --user-words' \
    "Icon=$id" 'StartupWMClass=pelomir' 'Terminal=false'; do
  grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
for key in 'Name\[sl\]' GenericName 'GenericName\[sl\]' Comment 'Comment\[sl\]'; do
  grep -q "^$key=." "$desktop" || fail "desktop entry has no $key"
done
grep -Eq '^Categories=(.*;)?Game;' "$desktop" || fail "desktop entry is not in Game"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is not installed (apt-get install desktop-file-utils)"
desktop-file-validate "$desktop" || fail "desktop entry is not valid"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no AppStream metainfo"
command -v appstreamcli >/dev/null ||
  fail "appstreamcli is not installed (apt-get install appstream)"
appstreamcli validate --no-net "$metainfo" >/dev/null ||
  { appstreamcli validate --no-net "$metainfo"; fail "metainfo is not valid"; }
grep -q "<release version=\"$version\" date=\"2026-12-24\"" "$metainfo" ||
  fail "metainfo does not name release $version"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "metainfo does not launch $id.desktop"

for size in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  # PNG signature, then IHDR with the width and height of the size and
  # colour type 6 (RGBA, 8 bits).
  python3 - "$icon" "$size" <<'PY' || fail "${size}px icon is not a ${size}x${size} RGBA PNG"
import struct, sys
data = open(sys.argv[1], 'rb').read(26)
size = int(sys.argv[2])
assert data[:8] == b'\x89PNG\r\n\x1a\n' and data[12:16] == b'IHDR'
assert struct.unpack('>II', data[16:24]) == (size, size)
assert data[24:26] == b'\x08\x06'
PY
done

for page in pelomir pelomir-replay; do
  for man in "$prefix/share/man/man6/$page.6.gz" \
      "$prefix/share/man/sl/man6/$page.6.gz"; do
    [ -f "$man" ] || fail "no manual page ${man#"$prefix/"}"
    messages="$(gzip -dc "$man" | groff -man -ww -z 2>&1)"
    [ -z "$messages" ] || fail "${man#"$prefix/"}: $messages"
  done
done
gzip -dc "$prefix/share/man/man6/pelomir.6.gz" | grep -q '^\.SH "WORD FILE FORMAT"\|^\.SH WORD FILE FORMAT' ||
  fail "pelomir(6) lacks the word file format"

doc="$prefix/share/doc/pelomir"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  "$doc/copyright" || fail "no machine-readable copyright"
gzip -dc "$doc/changelog.gz" | head -n1 | grep -q "^pelomir ($version)" ||
  fail "changelog does not start with $version"

# The installed replay tool runs on its own: a one-key game in the prefix.
work="$prefix/play"; mkdir -p "$work"
printf 'wait 1\nkey Esc\nwait 1\n' | "$prefix/bin/pelomir-replay" --dir "$work" - \
  | grep -q '"ended":true' || fail "installed pelomir-replay did not play"
# The installed programs find the installed Slovene catalogue, not the
# build tree's.
catalogue="$prefix/share/locale/sl/LC_MESSAGES/pelomir.mo"
[ -f "$catalogue" ] || fail "no Slovene message catalogue"
for program in pelomir pelomir-replay; do
  help="$(LANG=C.UTF-8 LANGUAGE=sl LC_ALL='' "$prefix/bin/$program" --help)"
  [[ "$help" == "Uporaba: $program "* ]] ||
    fail "the installed $program does not speak Slovene: ${help%%$'\n'*}"
done
echo "install: everything in place under a temporary prefix"
