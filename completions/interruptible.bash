# bash completion for interruptible: a command name first, then whatever that
# command's own completion offers, as after nohup or sudo.

_comp_cmd_interruptible()
{
	# bash-completion 2.12 renamed the helper; 2.11 (Debian 12) has the old one.
	if declare -F _comp_command_offset >/dev/null; then
		_comp_command_offset 1
	else
		_command_offset 1
	fi
}
complete -F _comp_cmd_interruptible interruptible
