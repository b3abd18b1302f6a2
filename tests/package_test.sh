#!/usr/bin/env bash
# Checks the Debian package as a distribution would: the one given, or one
# built from the build directory.  WITH_STATIC is 1 where the static build
# is packaged too, as interruptible-static.
# Usage: package_test.sh BUILD_DIR WITH_STATIC [DEB]
set -euo pipefail
build=$1
with_static=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/check_launcher.sh"

if (($# > 2)); then
	deb=$3
else
	cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
	deb=$(echo "$out"/interruptible_*.deb)
fi
[[ -f $deb ]] || fail "no package built"

[[ $(dpkg-deb -f "$deb" Package) == interruptible ]] || fail "wrong package name"
[[ $(dpkg-deb -f "$deb" Section) == utils ]] || fail "section is not utils"
[[ $(dpkg-deb -f "$deb" Depends) == libc6* ]] || fail "dependencies not computed from the binary"

dpkg-deb -x "$deb" "$out/root"
programs=(usr/bin/interruptible)
files=(usr/share/man/man1/interruptible.1.gz
	usr/share/doc/interruptible/copyright usr/share/doc/interruptible/changelog.gz)
if ((with_static)); then
	programs+=(usr/bin/interruptible-static)
	[[ $(readlink "$out/root/usr/share/man/man1/interruptible-static.1.gz") == interruptible.1.gz ]] ||
		fail "interruptible-static(1) is not the page of interruptible(1)"
	dpkg-deb -f "$deb" Description | grep -q '^ interruptible-static is the same program' ||
		fail "the description does not say what interruptible-static is"
fi
for f in "${programs[@]}" "${files[@]}"; do
	[[ -f $out/root/$f ]] || fail "not in the package: /$f"
done
for program in "${programs[@]}"; do
	bin=$out/root/$program
	if readelf -S "$bin" | grep -q '\.symtab'; then
		fail "/$program is not stripped"
	fi
	check_launcher "$bin"
done

# Errors and warnings fail; notes are printed for the log.
lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian reports errors or warnings"
echo "package test: passed"
