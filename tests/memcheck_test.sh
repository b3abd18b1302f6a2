#!/usr/bin/env bash
# Runs the launcher's own paths, those that end in it rather than in a
# command, under valgrind's memcheck; any error or leak fails.
# Usage: memcheck_test.sh LAUNCHER
set -euo pipefail
launcher=$1
log=$(mktemp)
trap 'rm -f "$log"' EXIT
fail() { echo "FAIL: $*" >&2; cat "$log" >&2; exit 1; }

# Runs the launcher under memcheck with valgrind's report on its own
# descriptor; sets status and err to the launcher's.
memcheck() {
	status=0
	err=$(valgrind --log-fd=9 --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
		--errors-for-leak-kinds=all "$launcher" "$@" 2>&1 9>"$log") || status=$?
	grep -q 'ERROR SUMMARY: 0 errors' "$log" || fail "memcheck found errors running: $*"
}

memcheck
[[ $status == 1 && -z $err ]] || fail "no command: status $status, stderr '$err'"

memcheck no-such-command-here 'an argument'
[[ $status == 127 && $err == 'no-such-command-here: Command not found' ]] ||
	fail "missing command: status $status, stderr '$err'"
echo "memcheck test: passed"
