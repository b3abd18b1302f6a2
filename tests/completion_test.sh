#!/usr/bin/env bash
# Completes command lines after interruptible as a person does: the shell
# runs interactively in a terminal (tmux) with the completion from the
# source tree, the test types a line and presses Tab, then reads the screen.
# Usage: completion_test.sh bash|zsh|fish COMPLETIONS_DIR
set -euo pipefail
shell=$1
dir=$(realpath "$2")
work=$(mktemp -d)
sock=$work/tmux.sock
trap 'tmux -S "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
prompt='READY> '
done_mark='@@'

# A fresh home, and a file in the current directory that a completion
# offering file names would offer for "sle".
mkdir "$work/home" "$work/cwd"
touch "$work/cwd/sle-file"
case $shell in
bash)
	bash -n "$dir/interruptible.bash" || fail "bash cannot parse interruptible.bash"
	cat >"$work/home/.bashrc" <<-RC
		source /usr/share/bash-completion/bash_completion
		source "$dir/interruptible.bash"
		PS1='$prompt'
	RC
	start=(bash --rcfile "$work/home/.bashrc" -i) ;;
zsh)
	zsh -n "$dir/_interruptible" || fail "zsh cannot parse _interruptible"
	cat >"$work/home/.zshrc" <<-RC
		fpath=("$dir" \$fpath)
		autoload -Uz compinit && compinit -u -D
		PS1='$prompt'
	RC
	start=(zsh -i) ;;
fish)
	fish -n "$dir/interruptible.fish" || fail "fish cannot parse interruptible.fish"
	mkdir -p "$work/home/.config/fish"
	cat >"$work/home/.config/fish/config.fish" <<-RC
		set -g fish_greeting
		set -g fish_autosuggestion_enabled 0
		function fish_prompt; printf '%s' '$prompt'; end
		source "$dir/interruptible.fish"
	RC
	start=(fish -i) ;;
*)
	fail "no such shell: $shell" ;;
esac

terminal() { tmux -S "$sock" -f /dev/null "$@"; }
# A session that lasts the whole test keeps the server up: one that exits
# with its last session may take the next new session down with it.
terminal new-session -d -s holder sleep 3600
screen() { terminal capture-pane -p -t "$session"; }
# Waits, up to ten seconds, until a line of the screen matches REGEX.
wait_for() {
	for _ in $(seq 100); do
		screen | grep -qE -- "$1" && return 0
		sleep 0.1
	done
	fail "$shell: the screen never showed /$1/:"$'\n'"$(screen)"
}

# Starts the shell in a terminal of its own, waits for its prompt (the
# screen shows no trailing blanks), types TEXT and presses Tab.
type_and_tab() { # TEXT
	session=s$((++sessions))
	terminal new-session -d -s "$session" -x 200 -y 50 -c "$work/cwd" \
		env -i HOME="$work/home" PATH="$PATH" TERM=xterm-256color LANG=C.UTF-8 "${start[@]}"
	wait_for "^${prompt% }"
	terminal send-keys -t "$session" -l "$1"
	terminal send-keys -t "$session" Tab
}
sessions=0

# The line as the shell leaves it after TEXT and Tab, in $line: a mark typed
# after Tab appears once Tab has been handled in full.
complete_line() { # TEXT
	type_and_tab "$1"
	terminal send-keys -t "$session" -l "$done_mark"
	wait_for "^$prompt.*$done_mark"
	line=$(screen | grep -E "^$prompt.*$done_mark" | tail -n 1)
	line=${line#"$prompt"}
	line=${line%"$done_mark"*}
}

shopt -s extglob
expect_completion() { # TEXT PATTERN_OF_THE_LINE
	complete_line "$1"
	# shellcheck disable=SC2053 # a pattern
	[[ $line == $2 ]] || fail "$shell: '$1' + Tab gave '$line', not '$2'"$'\n'"$(screen)"
	terminal kill-session -t "$session"
}

# A name completes to the one command, not to the file beside it.
expect_completion 'interruptible sle' 'interruptible sleep '
# The command's own completion takes over after it.
expect_completion 'interruptible kill -s IN' 'interruptible kill -s INT '
expect_completion 'interruptible ls --colo' 'interruptible ls --color@(|=)'

if [[ $shell == zsh ]]; then
	# Only what can be executed: compinit is a shell function.
	expect_completion 'interruptible compini' 'interruptible compini'

	# As many candidates for the command as after nohup; zsh asks before
	# it lists them and says how many there are.
	count() { # TEXT
		type_and_tab "$1"
		wait_for 'do you wish to see all [0-9]+ possibilities'
		screen | sed -nE 's/.*do you wish to see all ([0-9]+) possibilities.*/\1/p' | tail -n 1
		terminal kill-session -t "$session"
	}
	ours=$(count 'interruptible ')
	theirs=$(count 'nohup ')
	[[ $ours == "$theirs" ]] || fail "zsh: $ours candidates after interruptible, $theirs after nohup"
fi
echo "$shell completion test: passed"
