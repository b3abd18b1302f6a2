/*
 * Forks a child, gives it the state a Launch asks for and turns it into the launcher, then
 * collects its output and status in the parent. run() builds the vectors before the fork, since
 * the child may make only async-signal-safe calls. Descriptors meant for the child are parked at
 * 100 or above, so that it can close the low numbers and then put each in its place. After the
 * fork the parent closes its copies, reads the pipes to their end and only then waits.
 */
#include "harness.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>

#include <gtest/gtest.h>

namespace {

constexpr size_t chunk_size = 4096;
// Where the harness's child parks the descriptors it hands on, above any
// that the launcher is to find.
constexpr int first_parked_fd = 100;
// How the child ends if it cannot even start the launcher.
constexpr int exit_no_directory = 250;
constexpr int exit_no_launcher = 251;
constexpr int exit_no_user = 252;

// The extra slot stays null and ends the vector, so an empty list gives a vector with no argv[0]
// at all. The pointers lead into LIST, which must outlive them unchanged.
std::vector<char *> pointers(Strings &list)
{
	std::vector<char *> out(list.size() + 1, nullptr);
	std::transform(list.begin(), list.end(), out.begin(),
		       [](std::string &s) { return s.data(); });
	return out;
}

void catch_nothing(int /*sig*/) {}

// Only async-signal-safe calls: the child of a fork.
[[noreturn]] void become_launcher(const Launch &spec, const sigset_t &blocked, int out, int err,
				  int null, const std::vector<int> &held, const char *cwd,
				  const char *program, char **argv, char **envp)
{
	const struct rlimit no_core = {0, 0};
	(void)setrlimit(RLIMIT_CORE, &no_core);
	// The child inherits the test process's dispositions, so it starts from the defaults; the
	// calls that fail, as for SIGKILL, do not matter.
	for (int sig = 1; sig <= SIGRTMAX; ++sig)
		(void)signal(sig, SIG_DFL);
	for (int sig : spec.ignored)
		(void)signal(sig, SIG_IGN);
	for (int sig : spec.caught)
		(void)signal(sig, catch_nothing);
	(void)sigprocmask(SIG_SETMASK, &blocked, nullptr);
	// The mask is already set, so these stay pending across the exec; sent sooner, they could be
	// delivered.
	for (int sig : spec.pending)
		(void)kill(getpid(), sig);

	// The sources are all parked high: put them in place, then close
	// everything else, the caller's strays included.
	(void)dup2(null, 0);
	(void)dup2(out, 1);
	if (err >= 0)
		(void)dup2(err, 2);
	(void)close_range(err >= 0 ? 3 : 2, first_parked_fd - 1, 0);
	// held[i] belongs to spec.fds[i]. dup2 clears close-on-exec on the copy, so the flag has to be
	// set again here.
	for (size_t i = 0; i < held.size(); ++i) {
		(void)dup2(held[i], spec.fds[i].number);
		if (spec.fds[i].cloexec)
			(void)fcntl(spec.fds[i].number, F_SETFD, FD_CLOEXEC);
	}
	(void)close_range(first_parked_fd, ~0U, 0);
	// The user ID goes last: once root is given up, the process may no longer change its groups.
	if (spec.user != same_user &&
	    (setgroups(0, nullptr) != 0 || setgid(spec.user) != 0 || setuid(spec.user) != 0))
		_exit(exit_no_user);
	if (chdir(cwd) != 0)
		_exit(exit_no_directory);
	execve(program, argv, envp);
	_exit(exit_no_launcher);
}

// Takes over FD, closing it, and returns a copy at the lowest free number from 100 up.
int high_fd(int fd)
{
	const int moved = fcntl(fd, F_DUPFD_CLOEXEC, first_parked_fd);
	(void)close(fd);
	return moved;
}

// Reads both pipes to their end, whichever is written first; a descriptor
// of -1 is not read.
void read_until_closed(int out_fd, std::string &out, int err_fd, std::string &err)
{
	struct pollfd streams[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
	std::string *sinks[2] = {&out, &err};
	// Both are polled together because a child blocked on one full pipe would never close the
	// other. poll skips a descriptor of -1, which is also how an ended stream is marked.
	for (int open_streams = err_fd < 0 ? 1 : 2; open_streams > 0;) {
		if (poll(streams, 2, -1) < 0)
			break;
		for (int i = 0; i < 2; ++i) {
			if (streams[i].revents == 0)
				continue;
			char buf[chunk_size];
			const ssize_t n = read(streams[i].fd, buf, sizeof buf);
			if (n > 0) {
				sinks[i]->append(buf, static_cast<size_t>(n));
			} else {
				(void)close(streams[i].fd);
				streams[i].fd = -1;
				--open_streams;
			}
		}
	}
}

// A pipe whose write end is non-blocking and already full.
int full_pipe(int &reader)
{
	int ends[2];
	EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
	(void)fcntl(ends[1], F_SETFL, O_NONBLOCK);
	const char chunk[chunk_size] = {};
	while (write(ends[1], chunk, sizeof chunk) > 0) {
	}
	// A write of 4096 bytes is all or nothing on a non-blocking pipe, so single bytes fill what
	// room is left.
	while (write(ends[1], chunk, 1) > 0) {
	}
	EXPECT_EQ(errno, EAGAIN);
	reader = ends[0];
	return ends[1];
}

// Standard error as the case asks for it: the write end to hand on (or -1),
// the end to read (or -1), and an end to hold open until the launcher ends.
struct ErrorStream {
	int child = -1, reader = -1, held = -1;
};

ErrorStream error_stream(StandardError kind)
{
	ErrorStream s;
	int ends[2];
	switch (kind) {
	case StandardError::pipe:
		EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
		s.reader = ends[0];
		s.child = ends[1];
		break;
	case StandardError::pipe_without_reader:
		EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
		(void)close(ends[0]);
		s.child = ends[1];
		break;
	case StandardError::full_pipe:
		s.child = full_pipe(s.held);
		break;
	case StandardError::dev_full:
		s.child = open("/dev/full", O_WRONLY | O_CLOEXEC);
		break;
	case StandardError::closed:
		break;
	}
	if (s.child >= 0)
		s.child = high_fd(s.child);
	return s;
}

}  // namespace

std::string fd_target(int fd)
{
	char buf[chunk_size];
	const ssize_t n =
		readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buf, sizeof buf);
	return n < 0 ? std::string() : std::string(buf, static_cast<size_t>(n));
}

Result run(const Launcher &launcher, const Launch &spec)
{
	Strings argv_strings;
	if (!spec.empty_vector) {
		if (!launcher.emulator.empty())
			argv_strings = {launcher.emulator, "-0", launcher_name, launcher.path};
		else
			argv_strings = {launcher_name};
		argv_strings.insert(argv_strings.end(), spec.args.begin(), spec.args.end());
	}
	const std::string &program =
		launcher.emulator.empty() || spec.empty_vector ? launcher.path : launcher.emulator;
	Strings env_strings = spec.env;
	std::vector<char *> argv = pointers(argv_strings);
	std::vector<char *> envp = pointers(env_strings);

	sigset_t blocked;
	sigemptyset(&blocked);
	for (int sig : spec.blocked)
		sigaddset(&blocked, sig);

	Result result;
	int out[2];
	EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
	out[1] = high_fd(out[1]);
	const ErrorStream err = error_stream(spec.err);
	const int null = high_fd(open("/dev/null", O_RDONLY | O_CLOEXEC));
	result.fds_kept[0] = fd_target(null);
	result.fds_kept[1] = fd_target(out[1]);
	if (err.child >= 0)
		result.fds_kept[2] = fd_target(err.child);
	std::vector<int> held;
	for (const HeldFd &fd : spec.fds) {
		held.push_back(high_fd(open(fd.path.c_str(), O_RDONLY | O_CLOEXEC)));
		if (!fd.cloexec)
			result.fds_kept[fd.number] = fd_target(held.back());
	}

	result.pid = fork();
	if (result.pid == 0)
		become_launcher(spec, blocked, out[1], err.child, null, held, spec.cwd.c_str(),
				program.c_str(), argv.data(), envp.data());
	// The parent's copies must go before the read below: with a write end of its own still open,
	// the pipes would never reach their end.
	for (int fd : held)
		(void)close(fd);
	(void)close(null);
	(void)close(out[1]);
	if (err.child >= 0)
		(void)close(err.child);

	read_until_closed(out[0], result.out, err.reader, result.err);
	EXPECT_EQ(waitpid(result.pid, &result.status, 0), result.pid);
	// Closed only now: without a reader the launcher's writes would have failed with EPIPE instead
	// of EAGAIN.
	if (err.held >= 0)
		(void)close(err.held);
	return result;
}

uint64_t test_seed()
{
	const char *given = getenv("INTERRUPTIBLE_TEST_SEED");
	// A value that does not begin with a number counts as 0.
	return given != nullptr ? std::strtoull(given, nullptr, 10) : std::random_device{}();
}
