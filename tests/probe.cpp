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
#include <vector>

extern char **environ;

namespace {

// Ends a record with a length-prefixed string.
void put_bytes(const char *s, size_t len)
{
	printf("%zu ", len);
	fwrite(s, 1, len, stdout);
	putchar('\n');
}

void put_string(const char *key, const char *s)
{
	printf("%s ", key);
	put_bytes(s, strlen(s));
}

void report_fds()
{
	DIR *dir = opendir("/proc/self/fd");
	if (dir == nullptr) {
		perror("probe: /proc/self/fd");
		exit(70);
	}
	std::vector<int> fds;
	while (const dirent *entry = readdir(dir)) {
		if (entry->d_name[0] == '.')
			continue;
		const int fd = atoi(entry->d_name);
		if (fd != dirfd(dir))
			fds.push_back(fd);
	}
	std::sort(fds.begin(), fds.end());
	for (int fd : fds) {
		char link[64];
		char target[PATH_MAX];
		snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
		const ssize_t n = readlink(link, target, sizeof target);
		printf("fd %d ", fd);
		put_bytes(target, n < 0 ? 0 : static_cast<size_t>(n));
	}
	closedir(dir);
}

// Prints the signals of one of /proc/self/status's hexadecimal masks.
void put_mask(const char *key, uint64_t mask)
{
	printf("%s", key);
	for (int sig = 1; sig <= SIGRTMAX; ++sig)
		if ((mask >> (sig - 1)) & 1U)
			printf(" %d", sig);
	putchar('\n');
}

void report_signals()
{
	FILE *status = fopen("/proc/self/status", "r");
	if (status == nullptr) {
		perror("probe: /proc/self/status");
		exit(70);
	}
	uint64_t ign = 0, cgt = 0, blk = 0, pnd = 0, shd = 0;
	char line[256];
	while (fgets(line, sizeof line, status) != nullptr) {
		const char *colon = strchr(line, ':');
		if (colon == nullptr)
			continue;
		const uint64_t mask = strtoull(colon + 1, nullptr, 16);
		if (strncmp(line, "SigIgn:", 7) == 0)
			ign = mask;
		else if (strncmp(line, "SigCgt:", 7) == 0)
			cgt = mask;
		else if (strncmp(line, "SigBlk:", 7) == 0)
			blk = mask;
		else if (strncmp(line, "SigPnd:", 7) == 0)
			pnd = mask;
		else if (strncmp(line, "ShdPnd:", 7) == 0)
			shd = mask;
	}
	fclose(status);
	put_mask("ignored", ign);
	put_mask("caught", cgt);
	put_mask("blocked", blk);
	put_mask("pending", pnd | shd);
}

}  // namespace

int main(int argc, char *argv[])
{
	printf("argc %d\n", argc);
	for (int i = 0; i < argc; ++i)
		put_string("arg", argv[i]);
	printf("pid %d\nppid %d\n", getpid(), getppid());
	char cwd[PATH_MAX];
	put_string("cwd", getcwd(cwd, sizeof cwd) != nullptr ? cwd : "");
	for (char **entry = environ; *entry != nullptr; ++entry)
		put_string("env", *entry);
	report_fds();
	report_signals();
	printf("end\n");
	fflush(stdout);

	if (const char *sig = getenv("PROBE_RAISE"))
		raise(atoi(sig));
	const char *status = getenv("PROBE_EXIT");
	return status != nullptr ? atoi(status) : 0;
}
