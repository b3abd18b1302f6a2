#!/usr/bin/env bash
# Checks the RPM: its files, its tags, rpmlint, and the launcher installed
# from it into a scratch root.  Usage: rpm_package_test.sh RPM
set -euo pipefail
rpm=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/check_launcher.sh"

expected='/usr/bin/interruptible
/usr/bin/interruptible-static
/usr/share/bash-completion/completions/interruptible
/usr/share/doc/interruptible
/usr/share/doc/interruptible/changelog.gz
/usr/share/doc/interruptible/copyright
/usr/share/fish/vendor_completions.d/interruptible.fish
/usr/share/man/man1/interruptible-static.1.gz
/usr/share/man/man1/interruptible.1.gz
/usr/share/zsh/vendor-completions/_interruptible'
files=$(rpm -qlp "$rpm")
[[ $files == "$expected" ]] || fail "the package holds"$'\n'"$files"
[[ $(rpm -qp --queryformat '%{LICENSE}' "$rpm") == MIT ]] || fail "no MIT license tag"
[[ $(rpm -qLp "$rpm") == /usr/share/doc/interruptible/copyright ]] ||
	fail "the copyright is not marked as the license"
for doc in /usr/share/doc/interruptible/changelog.gz /usr/share/man/man1/interruptible.1.gz; do
	rpm -qdp "$rpm" | grep -qx "$doc" || fail "$doc is not marked as documentation"
done
rpm -qp --queryformat '%{DESCRIPTION}' "$rpm" | grep -q '^interruptible-static is the same program' ||
	fail "the description does not say what interruptible-static is"

# A package is signed by whoever publishes it, with their own key; and
# interruptible-static is statically linked on purpose.
lint=$(rpmlint "$rpm" 2>&1 || true)
errors=$(grep ': E: ' <<<"$lint" | grep -vE ': E: (no-signature|statically-linked-binary /usr/bin/interruptible-static)$' || true)
[[ -z $errors ]] || fail "rpmlint:"$'\n'"$errors"
echo "$lint" | grep ': W: ' || true

rpm --root "$root" --initdb
rpm -i --nodeps --root "$root" "$rpm"
for bin in "$root/usr/bin/interruptible" "$root/usr/bin/interruptible-static"; do
	check_launcher "$bin"
done
echo "rpm package test: passed"
