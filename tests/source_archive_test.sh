#!/usr/bin/env bash
# Unpacks the source archive as a user does, checks that it holds one
# directory interruptible-VERSION/ with no build tree or version control in
# it, and builds and tests it with the README's two commands.
# Usage: source_archive_test.sh ARCHIVE
set -euo pipefail
archive=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
chmod 755 "$work"  # the tests run some commands as nobody

name=$(basename "$archive" .tar.gz)
tops=$(tar -tzf "$archive" | cut -d/ -f1 | sort -u)
[[ $tops == "$name" ]] || fail "the archive unpacks to"$'\n'"$tops"$'\n'"not to $name/"
if tar -tzf "$archive" | grep -E "^$name/(build/|\.git)"; then
	fail "a build tree or version-control file is in the archive"
fi

tar -xzf "$archive" -C "$work"
cd "$work/$name"
cmake --workflow --preset default >"$work/log" 2>&1 || { tail -n 40 "$work/log"; fail "the workflow failed"; }
[[ $(./build/default/interruptible echo it runs) == "it runs" ]] || fail "the built launcher does not run"
echo "source archive test: passed"
