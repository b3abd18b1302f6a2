#!/usr/bin/env bash
# Installs the build into a staging directory, as a package build does, and
# runs what was installed.  WITH_STATIC is 1 where the static build is
# installed too, as interruptible-static.
# Usage: install_test.sh BUILD_DIR WITH_STATIC
set -euo pipefail
build=$1
with_static=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/check_launcher.sh"

DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
for f in bin/interruptible share/man/man1/interruptible.1.gz \
	share/bash-completion/completions/interruptible \
	share/zsh/vendor-completions/_interruptible \
	share/fish/vendor_completions.d/interruptible.fish \
	share/doc/interruptible/copyright share/doc/interruptible/changelog.gz; do
	[[ -f $stage/usr/$f ]] || fail "not installed: /usr/$f"
done
bin=$stage/usr/bin/interruptible
programs=("$bin")
if ((with_static)); then
	programs+=("$stage/usr/bin/interruptible-static")
	[[ $(readlink "$stage/usr/share/man/man1/interruptible-static.1.gz") == interruptible.1.gz ]] ||
		fail "interruptible-static(1) is not installed as the page of interruptible(1)"
fi

for program in "${programs[@]}"; do
	[[ -x $program ]] || fail "not installed: $program"
	check_launcher "$program"
done

# Started with SIGINT and SIGQUIT ignored, the command finds neither ignored
# (bits 2 and 3 of SigIgn), while the shell that started it does.
shell_mask=$(sh -c "trap '' INT QUIT; exec sed -n 's/^SigIgn:\s*//p' /proc/self/status")
command_mask=$(sh -c "trap '' INT QUIT; exec \"\$0\" sed -n 's/^SigIgn:\s*//p' /proc/self/status" "$bin")
(( (0x$shell_mask & 6) == 6 )) || fail "the shell did not ignore INT and QUIT: $shell_mask"
(( (0x$command_mask & 6) == 0 )) || fail "the command still ignores INT or QUIT: $command_mask"

zcat "$stage/usr/share/man/man1/interruptible.1.gz" | cmp -s - "$(dirname "$0")/../doc/interruptible.1" ||
	fail "the installed man page is not doc/interruptible.1"
echo "install test: passed"
