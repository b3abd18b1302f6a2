// Starts a launcher from a forked child whose process state is set up
// exactly (argument vector, environment, directory, user, signal
// dispositions, mask, pending signals, open descriptors, the kind of
// standard error), and captures what it writes and how it ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The launcher's own argv[0]; no output may contain it.
inline constexpr char launcher_name[] = "launcher-own-name-4f1c";

// The program to start: a launcher, or a foreign one through its emulator
// (qemu-user, which runs the guest in the same process).
struct Launcher {
	std::string path;
	std::string emulator;  // empty for a native launcher
};

struct HeldFd {
	int number;        // where the launcher finds it
	std::string path;  // opened read-only
	bool cloexec;
};

// What standard error is when the launcher starts.
enum class StandardError {
	pipe,                 // read by the harness into Result::err
	closed,               // no descriptor 2 at all
	dev_full,             // every write fails with ENOSPC
	pipe_without_reader,  // every write fails with EPIPE, raising SIGPIPE
	full_pipe,            // non-blocking and full: every write fails with EAGAIN
};

inline constexpr uid_t same_user = static_cast<uid_t>(-1);

// Everything the launcher inherits.  Signals not named are at their defaults
// and unblocked.
struct Launch {
	Strings args;     // the command line after the launcher's own argv[0]
	Strings env;      // the whole environment
	std::string cwd;  // the working directory
	std::vector<int> ignored;
	std::vector<int> caught;
	std::vector<int> blocked;
	std::vector<int> pending;  // each must be blocked too
	std::vector<HeldFd> fds;
	StandardError err = StandardError::pipe;
	bool empty_vector = false;  // argv[0] a null pointer, args unused
	uid_t user = same_user;     // with its own group, and no others
};

struct Result {
	pid_t pid = -1;
	int status = 0;  // as from waitpid
	std::string out, err;
	std::map<int, std::string> fds_kept;  // what should be open after the exec
};

Result run(const Launcher &launcher, const Launch &spec);

// What /proc/self/fd/FD names.
std::string fd_target(int fd);

// The seed of a randomised test: INTERRUPTIBLE_TEST_SEED, to repeat a run
// that failed and printed it, else a new one.
uint64_t test_seed();
