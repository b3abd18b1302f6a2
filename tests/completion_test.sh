#!/usr/bin/env bash
# Checks a shell's completion file for interruptible in that shell itself.
# Usage: completion_test.sh bash|zsh|fish COMPLETIONS_DIR
set -euo pipefail
shell=$1
dir=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

# The candidates bash-completion offers at the end of a command line.
bash_candidates() {
	bash -c '
		source /usr/share/bash-completion/bash_completion
		source "$1"
		read -ra COMP_WORDS <<<"$2"
		COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
		COMP_LINE=$2
		COMP_POINT=${#2}
		_comp_cmd_interruptible interruptible "${COMP_WORDS[COMP_CWORD]}" \
			"${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
		printf "%s\n" "${COMPREPLY[@]}"
	' bash "$dir/interruptible.bash" "$1"
}

# The candidates fish offers at the end of a command line, without descriptions.
fish_candidates() {
	fish -c 'source $argv[1]; complete -C $argv[2]' "$dir/interruptible.fish" "$1" | cut -f1
}

expect_candidate() { # SHELL LINE WORD
	"$1_candidates" "$2" | grep -qx -- "$3" || fail "$1 does not offer '$3' for '$2'"
}

case $shell in
bash)
	expect_candidate bash 'interruptible sle' sleep
	expect_candidate bash 'interruptible kill -s IN' INT ;;
zsh)
	zsh -n "$dir/_interruptible" || fail "zsh cannot parse _interruptible" ;;
fish)
	fish -n "$dir/interruptible.fish" || fail "fish cannot parse interruptible.fish"
	expect_candidate fish 'interruptible sle' sleep ;;
*)
	fail "no such shell: $shell" ;;
esac
echo "$shell completion test: passed"
