#!/usr/bin/env bash
# A file in no executable format is handed to /bin/sh; when /bin/sh itself
# cannot be executed, the search goes on to a later match on PATH, as the
# platform's execvp does.  Each case runs in a mount namespace of its own in
# which /bin/sh is unexecutable or missing.  Usage: unusable_shell_test.sh LAUNCHER
set -euo pipefail
launcher=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unshare --mount true 2>/dev/null || { echo "no mount namespaces here: skipped"; exit 77; }

mkdir "$work/first" "$work/second"
printf 'echo from the first\n' >"$work/first/cmd"  # no #! line
chmod 755 "$work/first/cmd"
cp /usr/bin/echo "$work/second/cmd"
: >"$work/sh"
chmod 644 "$work/sh"

for shell in unexecutable missing; do
	status=0
	out=$(unshare --mount --propagation private bash -c '
		case $1 in
		unexecutable) mount --bind "$2/sh" /bin/sh ;;
		missing) mount -t tmpfs none "$(dirname "$(realpath /bin/sh)")" ;;
		esac
		[[ -x /bin/sh ]] && { echo "/bin/sh is still executable"; exit 99; }
		PATH=$2/first:$2/second exec "$3" cmd from the second
	' bash "$shell" "$work" "$launcher" 2>&1) || status=$?
	[[ $status == 0 && $out == "from the second" ]] ||
		fail "/bin/sh $shell: status $status, output '$out'"
done
echo "unusable shell test: passed"
