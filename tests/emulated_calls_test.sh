#!/usr/bin/env bash
# Under emulation the signal dispositions a launcher inherits are lost, so
# its resets are checked by its system calls instead: from its first signal
# call on, qemu-user's -strace must show SIGINT set, then SIGQUIT, then the
# exec, and nothing between them.  Usage: emulated_calls_test.sh EMULATOR LAUNCHER
set -euo pipefail
emulator=$1
launcher=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

command=$(type -P true)
trace=$("$emulator" -strace "$launcher" "$command" 2>&1 >/dev/null) ||
	fail "the launcher did not run $command: $trace"
# Each call as its name and, for a signal call, the signal: "rt_sigaction(SIGINT".
calls=$(sed -nE 's/^[0-9]+ ([a-z0-9_]+\(([A-Z0-9]+)?).*/\1/p' <<<"$trace" |
	sed -n '/^rt_sigaction(/,$p')
expected=$'rt_sigaction(SIGINT\nrt_sigaction(SIGQUIT\nexecve('
[[ $calls == "$expected" ]] ||
	fail "from the first signal call on, the calls were"$'\n'"$calls"$'\n'"not"$'\n'"$expected"$'\n'"$trace"
grep -q "^[0-9]* execve(\"$command\"" <<<"$trace" || fail "$command was not executed: $trace"
echo "system calls: SIGINT and SIGQUIT reset, then exec"
