#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the Debian package as the README says (a Release build of its own,
# then cpack -G DEB), lists it, unpacks it into a temporary root, runs the
# unpacked programs there and checks it with lintian (no errors).
# Usage: package_test.sh SOURCE_DIR WORK_DIR VERSION
set -euo pipefail
source_dir="$1"
work="$2"
version="$3"
fail() { echo "package: $*"; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps lintian readelf; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/setup.sh --tests)"
done

cmake -S "$source_dir" -B "$work" -DCMAKE_BUILD_TYPE=Release \
  -DPELOMIR_TESTS=OFF -DPELOMIR_BENCH=OFF >/dev/null
source "$(dirname "$0")/nested_build.sh"
nested_build "$(dirname "$work")" "$work" >/dev/null
rm -f "$work"/pelomir_*.deb
(cd "$work" && cpack -G DEB >/dev/null)
deb="$work/pelomir_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"

# The control fields; Depends comes from dpkg-shlibdeps.
info="$(dpkg-deb -I "$deb")"
echo "$info"
for field in 'Package: pelomir' "Version: $version" 'Section: games' \
    'Maintainer: .+ <.+@.+>' 'Depends: .*libsdl2-2\.0-0.*' \
    'Depends: .*libpng16-16.*' 'Depends: .*libxml2.*' \
    'Recommends: libspeechd2, libdecor-0-plugin-1-cairo \| libdecor-0-plugin-1' \
    'Suggests: speech-dispatcher, kdeedu-kvtml-data' 'Description: .+'; do
  grep -Eq "^ $field\$" <<<"$info" || fail "control lacks '$field'"
done

# The contents: owned by root, all under /usr, everything in its place.
contents="$(dpkg-deb -c "$deb")"
echo "$contents"
if awk '$2 != "root/root"' <<<"$contents" | grep -q .; then
  fail "files not owned by root: $(awk '$2 != "root/root"' <<<"$contents")"
fi
if awk '{ print $6 }' <<<"$contents" | grep -v -e '^\./$' -e '^\./usr/' | grep -q .; then
  fail "paths outside /usr"
fi
id=org.pelomir.Pelomir
expected=(usr/games/pelomir usr/games/pelomir-replay
  "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml"
  usr/share/man/man6/pelomir.6.gz usr/share/man/man6/pelomir-replay.6.gz
  usr/share/man/sl/man6/pelomir.6.gz usr/share/man/sl/man6/pelomir-replay.6.gz
  usr/share/locale/sl/LC_MESSAGES/pelomir.mo
  usr/share/doc/pelomir/copyright usr/share/doc/pelomir/changelog.gz)
for size in 16 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for path in "${expected[@]}"; do
  awk '{ print $6 }' <<<"$contents" | grep -qxF "./$path" || fail "no /$path"
done

root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in pelomir pelomir-replay; do
  if readelf -S --wide "$root/usr/games/$program" | grep -Eq '\.symtab|\.debug_'; then
    fail "$program is not stripped"
  fi
done

# The unpacked programs run from the temporary root, with no display.
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
for program in pelomir pelomir-replay; do
  out="$("$root/usr/games/$program" --version)" ||
    fail "$program --version failed"
  [ "$out" = "$program $version" ] ||
    fail "$program --version printed '$out', not '$program $version'"
done
# From /usr/games the programs find the package's own catalogue.
for program in pelomir pelomir-replay; do
  help="$(LANG=C.UTF-8 LANGUAGE=sl LC_ALL='' "$root/usr/games/$program" --help)"
  [[ "$help" == "Uporaba: $program "* ]] ||
    fail "the unpacked $program does not speak Slovene: ${help%%$'\n'*}"
done
words="$(mktemp -d -p "$root")"
report="$(printf 'wait 1\nkey B\nwait 1\nkey Esc\nwait 1\n' |
  "$root/usr/games/pelomir-replay" --dir "$words" -)" ||
  fail "the unpacked pelomir-replay failed: $report"
grep -q '"ended":true' <<<"$report" || fail "the unpacked pelomir-replay did not end: $report"
grep -q '"word_count":201' <<<"$report" || fail "the unpacked game has not 201 words: $report"

# Lintian: no errors. Warnings and notes are printed and allowed.
lintian_out="$(lintian --no-cfg --fail-on error --display-info "$deb" 2>&1)" || {
  echo "$lintian_out"
  fail "lintian found errors"
}
echo "$lintian_out"
echo "package: $(basename "$deb") built, unpacked, run and checked"
