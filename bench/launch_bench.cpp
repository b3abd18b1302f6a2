// Time per start of `true`: started directly, through each build of the
// launcher, through `env --default-signal`, and through the floor (a static
// program that only execs).  Each iteration also starts `true` directly and
// through the floor, so the overhead counters compare against the same
// moment's baseline rather than against another benchmark's run.
//
// Counters, per start: overhead_us, the time over starting `true` directly;
// vs_floor, that overhead over the floor's.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char **environ;

namespace {

using Clock = std::chrono::steady_clock;

// Starts argv[0] (a path) and waits for it; returns the seconds it took, or
// a negative number if it did not exit with status 0.
double start_and_wait(const std::vector<char *> &argv)
{
	const Clock::time_point begin = Clock::now();
	pid_t pid;
	int status = 0;
	if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
	    waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return -1;
	return std::chrono::duration<double>(Clock::now() - begin).count();
}

// The command line that starts `true` through PREFIX.
std::vector<char *> through(std::vector<std::string> &prefix)
{
	static std::string true_path = TRUE_PROGRAM;
	std::vector<char *> argv;
	for (std::string &word : prefix)
		argv.push_back(word.data());
	argv.push_back(true_path.data());
	argv.push_back(nullptr);
	return argv;
}

void start_true(benchmark::State &state, std::vector<std::string> prefix)
{
	std::vector<std::string> none, floor = {EXEC_FLOOR};
	const std::vector<char *> argv = through(prefix);
	const std::vector<char *> direct_argv = through(none);
	const std::vector<char *> floor_argv = through(floor);
	if (start_and_wait(argv) < 0) {
		std::string line;
		for (const char *word : argv)
			if (word != nullptr)
				line += std::string(" ") + word;
		state.SkipWithError(("skipped: this does not start true here:" + line).c_str());
		return;
	}

	double own = 0, direct = 0, floor_total = 0;
	for (auto _ : state) {
		const double t = start_and_wait(argv);
		state.SetIterationTime(t);
		own += t;
		direct += start_and_wait(direct_argv);
		floor_total += start_and_wait(floor_argv);
	}
	const double n = static_cast<double>(state.iterations());
	const double overhead = (own - direct) / n;
	state.counters["overhead_us"] = overhead * 1e6;
	state.counters["vs_floor"] = overhead / ((floor_total - direct) / n);
}

#define START_TRUE(name, ...)                                                                      \
	BENCHMARK_CAPTURE(start_true, name, std::vector<std::string>{__VA_ARGS__})                 \
		->UseManualTime()                                                                  \
		->Unit(benchmark::kMicrosecond)

START_TRUE(direct);
START_TRUE(floor, EXEC_FLOOR);
START_TRUE(default_build, DEFAULT_LAUNCHER);
START_TRUE(static_build, STATIC_LAUNCHER);
START_TRUE(env_default_signal, ENV_PROGRAM, "--default-signal=INT,QUIT");

}  // namespace

BENCHMARK_MAIN();
