# fish completion for interruptible: a command name first, then whatever that
# command's own completion offers.
complete -c interruptible -x -a '(__fish_complete_subcommand)'
