// interruptible: run a command with SIGINT and SIGQUIT at their default actions.
//
// A non-interactive shell starts background jobs with SIGINT and SIGQUIT
// ignored, and an ignored signal stays ignored across exec, so such a job
// cannot be interrupted.  This program resets the two dispositions and then
// becomes the command by exec, in the same process: PID, parent, open files,
// environment, directory, signal mask, pending signals and every other
// disposition reach the command as they reached us.  It never forks.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
constexpr int exit_no_command = 1;   // nothing to run
constexpr int exit_not_found = 127;  // exec failed, for whatever reason
}  // namespace

int main(int argc, char *argv[])
{
	// Reset first, so that even the paths that end here run with them reset.
	(void)signal(SIGINT, SIG_DFL);
	(void)signal(SIGQUIT, SIG_DFL);

	if (argc < 2)
		exit(exit_no_command);

	// argv[1] is both the name searched for and the command's own argv[0].
	(void)execvp(argv[1], argv + 1);

	// The exec failed, so no command inherits what follows.  Callers match
	// on 127, which a standard error with no reader must not turn into
	// death by SIGPIPE; a message that cannot be written is lost.
	(void)signal(SIGPIPE, SIG_IGN);
	// One message for every reason: callers match on it, not on errno.
	(void)fprintf(stderr, "%s: Command not found\n", argv[1]);
	exit(exit_not_found);
}
