#!/usr/bin/env bash
# Builds the Debian package from a build directory and checks it as a
# distribution would.  Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$1
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(echo "$out"/interruptible_*.deb)
[[ -f $deb ]] || fail "no package built"

[[ $(dpkg-deb -f "$deb" Package) == interruptible ]] || fail "wrong package name"
[[ $(dpkg-deb -f "$deb" Section) == utils ]] || fail "section is not utils"
[[ $(dpkg-deb -f "$deb" Depends) == libc6* ]] || fail "dependencies not computed from the binary"

dpkg-deb -x "$deb" "$out/root"
for f in usr/bin/interruptible usr/share/man/man1/interruptible.1.gz \
	usr/share/doc/interruptible/copyright usr/share/doc/interruptible/changelog.gz; do
	[[ -f $out/root/$f ]] || fail "not in the package: /$f"
done
if readelf -S "$out/root/usr/bin/interruptible" | grep -q '\.symtab'; then
	fail "the packaged binary is not stripped"
fi

# Errors fail; warnings and notes are printed for the log.
lintian --fail-on error "$deb" 2>/dev/null || fail "lintian reports errors"
echo "package test: passed"
