# Sourced by the tests of what a user installs: check_launcher PROGRAM fails
# the test (through its fail function) unless the installed PROGRAM ends
# with status 1 when given no command, hands on its command's status, and
# gives the one message and status 127 for a command that is not found.
check_launcher() { # PROGRAM
	local status err
	status=0; "$1" || status=$?
	[[ $status == 1 ]] || fail "$1, no command: status $status, not 1"
	status=0; "$1" sh -c 'exit 3' || status=$?
	[[ $status == 3 ]] || fail "$1: the command's status 3 came back as $status"
	status=0; err=$("$1" no-such-command-here 2>&1) || status=$?
	[[ $status == 127 && $err == 'no-such-command-here: Command not found' ]] ||
		fail "$1, missing command: status $status, message '$err'"
}
