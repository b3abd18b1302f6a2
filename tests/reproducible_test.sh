#!/usr/bin/env bash
# Builds the release again from its own source archive, in another
# directory, with another umask and at a later time, and requires the same
# SHA256SUMS: no artefact may depend on when, where or by whom it was built.
# Usage: reproducible_test.sh ARCHIVE DIST_DIR
set -euo pipefail
archive=$1
dist=$2
work=$(mktemp -d /tmp/interruptible-rebuild.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

umask 077
tar -xzf "$archive" -C "$work"
cd "$work"/*/
{ cmake --preset release && cmake --build --preset release; } >"$work/log" 2>&1 ||
	{ tail -n 40 "$work/log"; fail "the second build failed"; }
diff "$dist/SHA256SUMS" build/release/dist/SHA256SUMS >&2 ||
	fail "the second build differs from the first"
echo "reproducible test: passed"
