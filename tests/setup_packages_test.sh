#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The set-up's installing of missing Debian packages as a user who is not
# root (as root the test runs it as `nobody`): with nothing missing it
# does nothing; with a package missing and no sudo it names the package
# and the apt-get command for root and exits 2; with sudo it asks sudo to
# install just what is missing. No package is installed: the sudo here
# is a stand-in that notes what it was asked.
# Usage: setup_packages_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-setup.XXXXXX")"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
cp "$source_dir/tools/install_missing.sh" "$work/"

# The only programs the set-up finds: no sudo in `plain`, a stand-in in
# `with_sudo`.
for dir in plain with_sudo; do
  mkdir -p "$work/$dir"
  for tool in dpkg-query grep id; do
    ln -s "$(command -v "$tool")" "$work/$dir/$tool"
  done
done
cat >"$work/with_sudo/sudo" <<EOF
#!/bin/bash
echo "\$*" >>"$work/sudo.log"
EOF
chmod 755 "$work/with_sudo/sudo"
touch "$work/sudo.log"
chmod 666 "$work/sudo.log"

# A package surely installed where the tests run, and one that is none.
present=bash
absent=pelomir-no-such-package

# install_missing PATH_DIR PACKAGES...: its status, its output in out.log.
install_missing() {
  local dir="$1"
  shift
  local run=(env -i "PATH=$work/$dir" /bin/bash -c \
    'source "$0/install_missing.sh"; install_missing "$@"' "$work" "$@")
  if [ "$(id -u)" -eq 0 ]; then
    run=(runuser -u nobody -- "${run[@]}")
  fi
  status=0
  "${run[@]}" >"$work/out.log" 2>&1 || status=$?
}

install_missing plain "$present"
[ "$status" -eq 0 ] || fail "with nothing missing the set-up exited $status: $(cat "$work/out.log")"
[ ! -s "$work/out.log" ] || fail "with nothing missing the set-up said: $(cat "$work/out.log")"
echo "ok: nothing missing, nothing done"

install_missing plain "$present" "$absent"
[ "$status" -eq 2 ] || fail "without sudo the set-up exited $status, not 2: $(cat "$work/out.log")"
grep -qxF "These Debian packages are missing: $absent" "$work/out.log" ||
  fail "without sudo the set-up did not name the package: $(cat "$work/out.log")"
grep -qF "apt-get install --no-install-recommends $absent" "$work/out.log" ||
  fail "without sudo the set-up did not say how to install it: $(cat "$work/out.log")"
if grep -qF "$present" "$work/out.log"; then
  fail "without sudo the set-up named a package that is there: $(cat "$work/out.log")"
fi
echo "ok: without root and sudo, the missing package and the command for root, exit 2"

install_missing with_sudo "$present" "$absent"
[ "$status" -eq 0 ] || fail "with sudo the set-up exited $status: $(cat "$work/out.log")"
[ "$(tail -n 1 "$work/sudo.log")" = \
  "apt-get install -y -qq --no-install-recommends $absent" ] ||
  fail "sudo was asked: $(cat "$work/sudo.log")"
grep -qxF "apt-get update -qq" "$work/sudo.log" ||
  fail "sudo was not asked to update the package lists: $(cat "$work/sudo.log")"
echo "ok: with sudo, only the missing package through sudo"
