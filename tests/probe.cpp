// The command under test: writes one report of its own process state to
// stdout, then exits with the status in PROBE_EXIT (default 0), or first
// raises the signal in PROBE_RAISE.
//
// The report is one record a line.  Strings are length-prefixed
// ("arg 3 a b") so that any byte, newline included, survives; signal sets
// are lists of numbers.  Records, in order:
//   argc N / arg LEN BYTES (argc times) / pid N / ppid N / cwd LEN BYTES /
//   env LEN BYTES (one per entry) / fd N LEN TARGET (one per open fd) /
//   ignored SIGS / caught SIGS / blocked SIGS / pending SIGS / end
// Signal state comes from the kernel's own view in /proc/self/status, which
// covers every signal up to the last real-time one, including those the C
// library reserves for itself.
#include <dirent.h>
#include <limits.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Built with AddressSanitizer, the probe must still report the state it was
// started with, not handlers of the sanitizer's own.
extern "C" const char *__asan_default_options()
{
	return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0";
}
#endif

namespace {

constexpr int exit_cannot_report = 70;  // EX_SOFTWARE

int number_in(const char *text)
{
	return static_cast<int>(strtol(text, nullptr, 10));
}

// Ends a record with a length-prefixed string.
void put_bytes(const char *s, size_t len)
{
	(void)printf("%zu ", len);
	(void)fwrite(s, 1, len, stdout);
	(void)putchar('\n');
}

void put_string(const char *key, const char *value)
{
	(void)printf("%s ", key);
	put_bytes(value, strlen(value));
}

[[noreturn]] void cannot_report(const char *what)
{
	perror(what);
	exit(exit_cannot_report);
}

void report_fds()
{
	DIR *dir = opendir("/proc/self/fd");
	if (dir == nullptr)
		cannot_report("probe: /proc/self/fd");
	std::vector<int> fds;
	while (const dirent *entry = readdir(dir)) {
		if (entry->d_name[0] == '.')
			continue;
		const int fd = number_in(entry->d_name);
		if (fd != dirfd(dir))
			fds.push_back(fd);
	}
	std::sort(fds.begin(), fds.end());
	for (int fd : fds) {
		char target[PATH_MAX];
		const std::string link = "/proc/self/fd/" + std::to_string(fd);
		const ssize_t n = readlink(link.c_str(), target, sizeof target);
		(void)printf("fd %d ", fd);
		put_bytes(target, n < 0 ? 0 : static_cast<size_t>(n));
	}
	(void)closedir(dir);
}

// One of the hexadecimal signal masks of /proc/self/status, by its key.
uint64_t status_mask(const std::string &status, const char *key)
{
	const std::string line_start = std::string("\n") + key + ":";
	const size_t at = status.find(line_start);
	if (at == std::string::npos)
		return 0;
	return strtoull(status.c_str() + at + line_start.size(), nullptr, 16);
}

void put_mask(const char *key, uint64_t mask)
{
	(void)printf("%s", key);
	for (int sig = 1; sig <= SIGRTMAX; ++sig)
		if (((mask >> (sig - 1)) & 1U) != 0)
			(void)printf(" %d", sig);
	(void)putchar('\n');
}

void report_signals()
{
	FILE *file = fopen("/proc/self/status", "r");
	if (file == nullptr)
		cannot_report("probe: /proc/self/status");
	std::string status;
	char chunk[BUFSIZ];
	for (size_t n; (n = fread(chunk, 1, sizeof chunk, file)) > 0;)
		status.append(chunk, n);
	(void)fclose(file);
	put_mask("ignored", status_mask(status, "SigIgn"));
	put_mask("caught", status_mask(status, "SigCgt"));
	put_mask("blocked", status_mask(status, "SigBlk"));
	put_mask("pending", status_mask(status, "SigPnd") | status_mask(status, "ShdPnd"));
}

}  // namespace

int main(int argc, char *argv[])
{
	(void)printf("argc %d\n", argc);
	for (int i = 0; i < argc; ++i)
		put_string("arg", argv[i]);
	(void)printf("pid %d\nppid %d\n", getpid(), getppid());
	char cwd[PATH_MAX];
	put_string("cwd", getcwd(cwd, sizeof cwd) != nullptr ? cwd : "");
	for (char **entry = environ; *entry != nullptr; ++entry)
		put_string("env", *entry);
	report_fds();
	report_signals();
	(void)printf("end\n");
	(void)fflush(stdout);

	if (const char *sig = getenv("PROBE_RAISE"))
		(void)raise(number_in(sig));
	const char *status = getenv("PROBE_EXIT");
	return status != nullptr ? number_in(status) : 0;
}
