#!/usr/bin/env bash
# Shows the problem and the fix in every POSIX shell at hand: a script run by
# the shell starts background jobs, "sleep 300 &" and "interruptible sleep
# 300 &", two of each.  Once a job runs sleep, its ignored signals are read,
# and it is sent SIGINT or SIGQUIT; a job that survives is then ended by
# SIGTERM, and the shell reports how each ended.  What each shell does is
# asserted, so that a change in a shell shows.
# Never run under timeout(1): it resets the ignored signals of what it starts.
# Usage: shells_test.sh LAUNCHER
set -euo pipefail
launcher=$(realpath "$1")
sleep=$(command -v sleep)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
ulimit -c 0  # SIGQUIT dumps core

# One row a shell: how to run a script, whether its background jobs ignore
# SIGINT and SIGQUIT or keep their actions, and what it adds to a signal's number to report a job
# that the signal ended.
shells=(
	'dash|dash|ignores|128'
	'bash|bash|ignores|128'
	'bash --posix|bash --posix|ignores|128'
	'zsh|zsh|ignores|128'
	'zsh --emulate sh|zsh --emulate sh|ignores|128'
	'ksh93|ksh|ignores|256'
	'mksh|mksh|ignores|128'
	'yash|yash|ignores|384'
	'posh|posh|keeps|128'
	'busybox sh|busybox sh|ignores|128'
)

# sleep by its path: ksh93 has a builtin of that name.
cat >"$work/jobs.sh" <<'SCRIPT'
"$2" 300 & a=$!
"$2" 300 & b=$!
"$1" "$2" 300 & c=$!
"$1" "$2" 300 & d=$!
echo "jobs $a $b $c $d"
wait "$a"; echo "status $?"
wait "$b"; echo "status $?"
wait "$c"; echo "status $?"
wait "$d"; echo "status $?"
SCRIPT

# Waits, up to ten seconds, until FILE has a line that starts with WORD.
wait_for_line() { # FILE WORD
	for _ in $(seq 100); do
		grep -q "^$2" "$1" 2>/dev/null && return 0
		sleep 0.1
	done
	fail "$name: no '$2' line in the script's output"
}
# Waits until PID runs sleep, past the launcher's exec, and gives its SigIgn.
ignored_once_sleeping() { # PID
	for _ in $(seq 100); do
		if [[ $(readlink "/proc/$1/exe" 2>/dev/null) == */sleep ]]; then
			sed -n 's/^SigIgn:\s*//p' "/proc/$1/status"
			return 0
		fi
		sleep 0.1
	done
	fail "$name: job $1 never ran sleep"
}

# After SIG was sent to PID: "ended" once it is gone or a zombie, "survived"
# once it sleeps with SIG not pending.  An ignored signal is dropped when it
# is sent; any other wakes the process at once and stays pending until taken.
fate_after() { # PID SIG
	local status state pending
	for _ in $(seq 100); do
		status=$(cat "/proc/$1/status" 2>/dev/null) || { echo ended; return; }
		state=$(sed -n 's/^State:\s*\(.\).*/\1/p' <<<"$status")
		pending=$(( 0x$(sed -n 's/^SigPnd:\s*//p' <<<"$status") |
			0x$(sed -n 's/^ShdPnd:\s*//p' <<<"$status") ))
		case $state in
		Z | X) echo ended; return ;;
		S) (( (pending >> ($2 - 1)) & 1 )) || { echo survived; return; } ;;
		esac
		sleep 0.1
	done
	fail "$name: job $1 neither ended nor slept on after signal $2"
}

ran=0
for row in "${shells[@]}"; do
	IFS='|' read -r name command plain offset <<<"$row"
	read -ra argv <<<"$command"
	if ! command -v "${argv[0]}" >/dev/null; then
		echo "skipped: $name is not installed"
		continue
	fi
	out=$work/out
	: >"$out"
	# This script's own background job would start the shell with both
	# signals ignored; env puts them back, so the shell starts as from a
	# terminal and what its jobs ignore is its own doing.
	env --default-signal=INT,QUIT "${argv[@]}" "$work/jobs.sh" "$launcher" "$sleep" \
		>"$out" 2>&1 </dev/null &
	shell_pid=$!
	wait_for_line "$out" jobs
	read -r _ plain_int plain_quit launched_int launched_quit <"$out"

	# The first job of each pair is sent SIGINT, the second SIGQUIT.
	expected=()
	for job in "plain $plain_int 2" "plain $plain_quit 3" \
		"launched $launched_int 2" "launched $launched_quit 3"; do
		read -r kind pid sig <<<"$job"
		mask=$(ignored_once_sleeping "$pid")
		ignores=$(( (0x$mask >> (sig - 1)) & 1 ))
		if [[ $kind == plain && $plain == ignores ]]; then
			want_ignored=1 want_fate=survived ends_by=15
		else
			want_ignored=0 want_fate=ended ends_by=$sig
		fi
		[[ $ignores == "$want_ignored" ]] ||
			fail "$name: $kind job, signal $sig: ignored is $ignores, not $want_ignored (SigIgn $mask)"
		kill -"$sig" "$pid"
		fate=$(fate_after "$pid" "$sig")
		[[ $fate == survived ]] && kill -TERM "$pid"
		[[ $fate == "$want_fate" ]] || fail "$name: $kind job $fate signal $sig"
		expected+=("status $((offset + ends_by))")
	done
	wait "$shell_pid" || fail "$name: the script failed: $(cat "$out")"
	got=$(grep '^status' "$out")
	[[ $got == "$(printf '%s\n' "${expected[@]}")" ]] ||
		fail "$name: the jobs ended as"$'\n'"$got"$'\n'"not as"$'\n'"$(printf '%s\n' "${expected[@]}")"
	if [[ $plain == ignores ]]; then
		echo "$name: a background job ignores SIGINT and SIGQUIT; through the launcher it ends by them ($offset+n)"
	else
		echo "$name: a background job ends by SIGINT and SIGQUIT with or without the launcher ($offset+n)"
	fi
	ran=$((ran + 1))
done
((ran > 0)) || { echo "no shell to test"; exit 77; }
echo "shells test: passed in $ran shells"
