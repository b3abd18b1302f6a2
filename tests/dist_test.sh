#!/usr/bin/env bash
# Checks the release directory: exactly the files a release ships, a
# SHA256SUMS that sha256sum -c accepts and that covers every other file, and
# each architecture's launcher the one that its build made and tested.
# Usage: dist_test.sh DIST_DIR VERSION BUILD_DIR ARCH...
set -euo pipefail
dist=$1
version=$2
build=$3
shift 3
fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(SHA256SUMS "interruptible_${version}_amd64.deb" "interruptible-${version}-1.x86_64.rpm"
	"interruptible-${version}.tar.gz")
for arch in "$@"; do
	expected+=("interruptible-$version-$arch")
	cmp -s "$dist/interruptible-$version-$arch" "$build/$arch/interruptible" ||
		fail "interruptible-$version-$arch is not the $arch launcher that was tested"
done
got=$(cd "$dist" && ls -A | sort)
[[ $got == "$(printf '%s\n' "${expected[@]}" | sort)" ]] ||
	fail "dist holds"$'\n'"$got"$'\n'"not"$'\n'"$(printf '%s\n' "${expected[@]}" | sort)"

(cd "$dist" && sha256sum --check --strict --quiet SHA256SUMS) || fail "a checksum does not match"
covered=$(sed 's/^[0-9a-f]\{64\}  //' "$dist/SHA256SUMS" | sort)
[[ $covered == "$(printf '%s\n' "${expected[@]}" | grep -vx SHA256SUMS | sort)" ]] ||
	fail "SHA256SUMS covers"$'\n'"$covered"
echo "dist test: passed"
