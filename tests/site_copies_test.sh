#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web build's last step (app/web/site_worker.cmake) on a small site
# folder that a host serves while the page is built again: a build with
# nothing new writes nothing (no copy, no worker); a changed file gets a
# new copy that takes its name whole, so a host still reading the old
# copy reads it to its end; what a build leaves half written (NAME.new)
# is never listed in the worker.
# Usage: site_copies_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v gzip >/dev/null || fail "gzip is not installed"

work="$(mktemp -d "${TMPDIR:-/tmp}/pelomir-site-copies.XXXXXX")"
trap 'exec 3<&- 2>/dev/null || true; rm -rf "$work"' EXIT
site="$work/site"
mkdir "$site"
printf '<!doctype html><title>t</title>\n' >"$site/index.html"
# Large enough that a copy made in place would be seen half written.
head -c 3000000 /dev/urandom | base64 >"$site/game.js"

build() {
  cmake "-DSITE=$site" "-DTEMPLATE=$source_dir/app/web/service_worker.js.in" \
    -P "$source_dir/app/web/site_worker.cmake" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; fail "the site's last step failed"; }
}
# Each file's inode and change time: what a rewrite of any kind moves.
marks() {
  stat -c '%n %i %Z.%z' "$site"/*.gz "$site/service_worker.js"
}

build
for name in index.html game.js service_worker.js; do
  [ -f "$site/$name.gz" ] || fail "no gzip copy of $name"
  gzip -dc "$site/$name.gz" | cmp -s - "$site/$name" ||
    fail "the copy of $name is not $name"
done
grep -q "'game.js'" "$site/service_worker.js" || fail "game.js is not listed"
if grep -q "\.gz'" "$site/service_worker.js"; then
  fail "a copy is listed in the worker"
fi

before="$(marks)"
sleep 1.1  # a change time of the second's resolution would show a rewrite
build
[ "$(marks)" = "$before" ] ||
  fail "a build with nothing new rewrote files a host may be serving:
$before
now:
$(marks)"

# A host reading the old copy while game.js changes and is built again.
old_copy="$(gzip -dc "$site/game.js.gz" | sha256sum)"
exec 3<"$site/game.js.gz"
sleep 1.1
head -c 3000000 /dev/urandom | base64 >"$site/game.js"
touch -d '+1 second' "$site/game.js"
build
[ "$(gzip -dc <&3 | sha256sum)" = "$old_copy" ] ||
  fail "a copy being read was changed under its reader"
exec 3<&-
gzip -dc "$site/game.js.gz" | cmp -s - "$site/game.js" ||
  fail "the changed game.js has no new copy"

# A build cut off while it wrote leaves NAME.new behind: not the site's.
printf 'half' >"$site/game.js.gz.new"
printf 'half' >"$site/service_worker.js.new"
build
if grep -q "\.new'" "$site/service_worker.js"; then
  fail "a half-written file is listed in the worker"
fi
echo "PASS: copies left alone when nothing changed, renewed whole when a file did"
