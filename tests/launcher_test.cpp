// Runs the launcher in tables of cases (see harness.h for how each is
// started) and, where the command is the probe, compares the probe's report
// of its own state with the state the launcher was given.
#include "harness.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#ifndef LAUNCHER_PATH
#error LAUNCHER_PATH must name the launcher under test
#endif
#ifndef PROBE_PATH
#error PROBE_PATH must name the probe
#endif

namespace {

// Written in test tables in place of the fixture directory, made per process:
//   bin/probe, bin/-probe     the probe, by symbolic link
//   bin/plain-script          executable shell text with no #! line
//   noexec/probe              a 0644 file, so it cannot be executed
//   empty/                    nothing
//   data                      a file to hold open across the exec
const char root_token[] = "{root}";

constexpr mode_t executable = 0755;
constexpr mode_t not_executable = 0644;

class FixtureTree {
public:
	FixtureTree()
	{
		char tmpl[] = "/tmp/interruptible-test.XXXXXX";
		if (mkdtemp(tmpl) == nullptr)
			fail("mkdtemp");
		char *real = realpath(tmpl, nullptr);
		root_ = real;
		free(real);
		for (const char *dir : dirs)
			if (mkdir(path(dir).c_str(), executable) != 0)
				fail(dir);
		for (const char *link : {"bin/probe", "bin/-probe"})
			if (symlink(PROBE_PATH, path(link).c_str()) != 0)
				fail(link);
		write("bin/plain-script", "printf 'script:%s\\n' \"$@\"\n", executable);
		write("noexec/probe", "#!/bin/sh\necho must not run\n", not_executable);
		write("data", "held open\n", not_executable);
	}
	~FixtureTree()
	{
		for (const char *file : files)
			(void)unlink(path(file).c_str());
		for (const char *dir : dirs)
			(void)rmdir(path(dir).c_str());
		(void)rmdir(root_.c_str());
	}
	FixtureTree(const FixtureTree &) = delete;
	FixtureTree &operator=(const FixtureTree &) = delete;

	const std::string &root() const { return root_; }

private:
	static constexpr const char *dirs[] = {"bin", "noexec", "empty"};
	static constexpr const char *files[] = {"bin/probe", "bin/-probe", "bin/plain-script",
						"noexec/probe", "data"};

	std::string path(const char *name) const { return root_ + "/" + name; }
	void write(const char *name, const char *text, mode_t mode) const
	{
		std::ofstream(path(name)) << text;
		if (chmod(path(name).c_str(), mode) != 0)
			fail(name);
	}
	[[noreturn]] static void fail(const char *what)
	{
		(void)fprintf(stderr, "fixture: %s: %s\n", what, strerror(errno));
		abort();
	}

	std::string root_;
};

std::string expand(std::string s)
{
	static const FixtureTree tree;
	for (size_t at; (at = s.find(root_token)) != std::string::npos;)
		s.replace(at, sizeof root_token - 1, tree.root());
	return s;
}

Strings expand(const Strings &list)
{
	Strings out;
	for (const std::string &s : list)
		out.push_back(expand(s));
	return out;
}

// The launcher under test: the one built beside this test, unless the
// command line names another (--launcher=PATH) and maybe its emulator
// (--emulator=PATH).
Launcher &launcher_under_test()
{
	static Launcher launcher{LAUNCHER_PATH, ""};
	return launcher;
}

bool emulated()
{
	return !launcher_under_test().emulator.empty();
}

// Why a case cannot be judged under qemu-user, or null.  The emulator
// installs handlers of its own for the fatal signals, so every ignored
// disposition the launcher inherited is lost at the guest's exec, and one
// that lacks the resets looks the same as one that has them; it needs the
// program's name as an argument; and it rebuilds the environment, with one
// entry a name and none without '='.
const char *not_judged_under_emulation(const Launch &l)
{
	if (!l.ignored.empty() || !l.caught.empty())
		return "signal dispositions are lost under qemu-user (its system calls are checked "
		       "instead)";
	if (l.empty_vector)
		return "qemu-user cannot start a program with no arguments at all";
	std::set<std::string> names;
	for (const std::string &entry : l.env) {
		const size_t equals = entry.find('=');
		if (equals == std::string::npos || !names.insert(entry.substr(0, equals)).second)
			return "qemu-user keeps one environment entry a name, and none without '='";
	}
	return nullptr;
}

// The case as the launcher is to get it: the fixture tree in place of
// {root}, and PATH={root}/bin and {root} where it names no environment or
// directory.
Launch completed(Launch spec)
{
	if (spec.env.empty())
		spec.env = {"PATH={root}/bin"};
	if (spec.cwd.empty())
		spec.cwd = root_token;
	spec.args = expand(spec.args);
	spec.env = expand(spec.env);
	spec.cwd = expand(spec.cwd);
	for (HeldFd &fd : spec.fds)
		fd.path = expand(fd.path);
	return spec;
}

Result run(const Launch &spec)
{
	return run(launcher_under_test(), completed(spec));
}

// The probe's report, parsed; see probe.cpp for its form.
struct Report {
	Strings args;
	pid_t pid = 0, ppid = 0;
	std::string cwd;
	Strings env;
	std::map<int, std::string> fds;
	std::set<int> ignored, caught, blocked, pending;
};

// Records are a key, then fields each after one blank, then a newline.
class ReportParser {
public:
	explicit ReportParser(const std::string &text) : text_(text) {}

	// Empty on success, else what is wrong and where.
	std::string parse(Report &r)
	{
		const long argc = number_record("argc");
		for (long i = 0; i < argc && ok(); ++i)
			r.args.push_back(bytes_record("arg"));
		r.pid = static_cast<pid_t>(number_record("pid"));
		r.ppid = static_cast<pid_t>(number_record("ppid"));
		r.cwd = bytes_record("cwd");
		while (ok() && at_key("env"))
			r.env.push_back(bytes_record("env"));
		while (ok() && at_key("fd")) {
			expect_key("fd");
			const int fd = static_cast<int>(number());
			r.fds[fd] = bytes();
			expect('\n');
		}
		signal_record("ignored", r.ignored);
		signal_record("caught", r.caught);
		signal_record("blocked", r.blocked);
		signal_record("pending", r.pending);
		expect_key("end");
		expect('\n');
		if (ok() && pos_ != text_.size())
			fail("text after the end record");
		return ok() ? error_ : error_ + " at byte " + std::to_string(pos_);
	}

private:
	bool ok() const { return error_.empty(); }
	void fail(const std::string &what)
	{
		if (ok())
			error_ = what;
	}
	bool at_key(const char *key) const
	{
		const size_t end = text_.find_first_of(" \n", pos_);
		return end != std::string::npos && text_.compare(pos_, end - pos_, key) == 0;
	}
	void expect_key(const char *key)
	{
		if (ok() && !at_key(key))
			fail(std::string("expected ") + key);
		if (ok())
			pos_ += std::strlen(key);
	}
	void expect(char c)
	{
		if (ok() && (pos_ >= text_.size() || text_[pos_] != c))
			fail(std::string("expected ") + (c == '\n' ? "newline" : "blank"));
		if (ok())
			++pos_;
	}
	// A blank, then digits.
	long number()
	{
		expect(' ');
		size_t end = pos_;
		while (end < text_.size() && isdigit(static_cast<unsigned char>(text_[end])) != 0)
			++end;
		if (ok() && end == pos_)
			fail("expected a number");
		if (!ok())
			return 0;
		const long n = std::stol(text_.substr(pos_, end - pos_));
		pos_ = end;
		return n;
	}
	// A length, a blank, then that many bytes.
	std::string bytes()
	{
		const size_t len = static_cast<size_t>(number());
		expect(' ');
		if (ok() && len > text_.size() - pos_)
			fail("string runs past the end");
		if (!ok())
			return {};
		std::string s = text_.substr(pos_, len);
		pos_ += len;
		return s;
	}
	long number_record(const char *key)
	{
		expect_key(key);
		const long n = number();
		expect('\n');
		return n;
	}
	std::string bytes_record(const char *key)
	{
		expect_key(key);
		std::string s = bytes();
		expect('\n');
		return s;
	}
	void signal_record(const char *key, std::set<int> &set)
	{
		expect_key(key);
		while (ok() && pos_ < text_.size() && text_[pos_] == ' ')
			set.insert(static_cast<int>(number()));
		expect('\n');
	}

	const std::string &text_;
	size_t pos_ = 0;
	std::string error_;
};

std::set<int> as_set(const std::vector<int> &list)
{
	return {list.begin(), list.end()};
}

void expect_no_launcher_name(const Result &r)
{
	EXPECT_EQ(r.out.find(launcher_name), std::string::npos) << r.out;
	EXPECT_EQ(r.err.find(launcher_name), std::string::npos) << r.err;
}

// Outcomes judged by output and exit status alone.
struct OutcomeCase {
	const char *name;
	Launch launch;
	std::string out;
	std::string err;
	int status;
};

const OutcomeCase outcome_cases[] = {
	{"no_command", {}, "", "", 1},
	{"empty_argument_vector", {.empty_vector = true}, "", "", 1},
	{"name_on_no_path_directory",
	 {.args = {"no-such-command", "first argument", "--secret"}},
	 "",
	 "no-such-command: Command not found\n",
	 127},
	{"empty_name", {.args = {""}}, "", ": Command not found\n", 127},
	{"directory", {.args = {"{root}/empty"}}, "", "{root}/empty: Command not found\n", 127},
	{"file_without_execute_permission",
	 {.args = {"{root}/noexec/probe"}},
	 "",
	 "{root}/noexec/probe: Command not found\n",
	 127},
	{"only_match_on_path_not_executable",
	 {.args = {"probe"}, .env = {"PATH={root}/noexec"}},
	 "",
	 "probe: Command not found\n",
	 127},
	{"bare_name_not_looked_up_in_current_directory",
	 {.args = {"probe"}, .env = {"PATH={root}/empty"}, .cwd = "{root}/bin"},
	 "",
	 "probe: Command not found\n",
	 127},
	{"name_beginning_with_dash", {.args = {"-v"}}, "", "-v: Command not found\n", 127},
	{"option_like_name",
	 {.args = {"--help", "--version"}},
	 "",
	 "--help: Command not found\n",
	 127},
	{"name_with_directives_and_odd_bytes",
	 {.args = {"%s%n %d\n\xff"}},
	 "",
	 "%s%n %d\n\xff: Command not found\n",
	 127},
	// Where the message cannot be written the status is 127 all the same:
	// the write neither ends the launcher by SIGPIPE nor changes its status.
	{"stderr_closed", {.args = {"no-such-command"}, .err = StandardError::closed}, "", "", 127},
	{"stderr_dev_full",
	 {.args = {"no-such-command"}, .err = StandardError::dev_full},
	 "",
	 "",
	 127},
	{"stderr_pipe_without_reader",
	 {.args = {"no-such-command"}, .err = StandardError::pipe_without_reader},
	 "",
	 "",
	 127},
	{"stderr_pipe_without_reader_sigpipe_ignored",
	 {.args = {"no-such-command"},
	  .ignored = {SIGPIPE},
	  .err = StandardError::pipe_without_reader},
	 "",
	 "",
	 127},
	{"stderr_full_nonblocking_pipe",
	 {.args = {"no-such-command"}, .err = StandardError::full_pipe},
	 "",
	 "",
	 127},
	{"file_in_no_executable_format_runs_through_shell",
	 {.args = {"plain-script", "a b", ""}},
	 "script:a b\nscript:\n",
	 "",
	 0},
	{"script_named_by_path_runs_through_shell",
	 {.args = {"{root}/bin/plain-script", "-x"}, .env = {"PATH={root}/empty"}},
	 "script:-x\n",
	 "",
	 0},
	{"default_search_path_when_path_unset",
	 {.args = {"echo", "found", "on the default path"}, .env = {"HOME=/"}},
	 "found on the default path\n",
	 "",
	 0},
};

void PrintTo(const OutcomeCase &c, std::ostream *os)
{
	*os << c.name;
}

class Outcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcome, WritesAndExitsExactly)
{
	const OutcomeCase &c = GetParam();
	if (const char *why = not_judged_under_emulation(c.launch); why != nullptr && emulated())
		GTEST_SKIP() << why;
	const Result r = run(c.launch);
	ASSERT_TRUE(WIFEXITED(r.status)) << "wait status " << r.status;
	EXPECT_EQ(WEXITSTATUS(r.status), c.status);
	EXPECT_EQ(r.out, expand(c.out));
	EXPECT_EQ(r.err, expand(c.err));
	expect_no_launcher_name(r);
}

INSTANTIATE_TEST_SUITE_P(Launcher, Outcome, testing::ValuesIn(outcome_cases),
			 [](const auto &test) { return std::string(test.param.name); });

// Cases where the command is the probe.  Whatever the case sets up, the probe
// must find it unchanged but for the two keyboard signals and the
// close-on-exec descriptor, and the case's own exit status or signal.
struct ProbeCase {
	const char *name;
	Launch launch;
	int status = 0;
	int signal = 0;  // the signal that ends the probe, if any
};

const ProbeCase probe_cases[] = {
	{"bare_name_searched_on_path", {.args = {"probe", "arg"}}},
	{"unexecutable_match_passed_over",
	 {.args = {"probe"}, .env = {"PATH={root}/empty:{root}/noexec:{root}/bin"}}},
	{"relative_path_from_current_directory",
	 {.args = {"bin/probe"}, .env = {"PATH={root}/empty"}}},
	{"absolute_path", {.args = {"{root}/bin/probe"}, .env = {"PATH={root}/empty"}}},
	{"name_beginning_with_dash_is_the_command", {.args = {"-probe", "--help", "-"}}},
	{"arguments_arrive_unchanged",
	 {.args = {"probe", "", "two words", " ", "'single' \"double\"",
		   "$HOME `id` $(id) * ? [a] ; | & < > \\ ~", "line\nbreak\n", "\t",
		   "\xc3\xa9\xff\x80", "%s%n%%", "-", "--", "--help"}}},
	{"environment_and_directory_unchanged",
	 {.args = {"probe"},
	  .env = {"PATH={root}/bin", "EMPTY=", "NOEQUALS", "ODD=a b\nc\xff", "PATH=/second"},
	  .cwd = "{root}/empty"}},
	{"keyboard_signals_ignored_become_default",
	 {.args = {"probe"}, .ignored = {SIGINT, SIGQUIT}}},
	{"other_ignored_signals_stay_ignored",
	 {.args = {"probe"},
	  .ignored = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGUSR1, SIGCHLD, SIGTSTP, SIGTTIN,
		      SIGTTOU, SIGWINCH, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX}}},
	{"caught_signals_become_default",
	 {.args = {"probe"}, .caught = {SIGINT, SIGUSR2, SIGTERM}}},
	{"mask_and_pending_set_kept",
	 {.args = {"probe"},
	  .blocked = {SIGINT, SIGQUIT, SIGUSR1, SIGTERM, SIGRTMIN + 1},
	  .pending = {SIGINT, SIGUSR1, SIGRTMIN + 1}}},
	{"descriptors_kept_but_close_on_exec",
	 {.args = {"probe"}, .fds = {{5, "{root}/data", false}, {8, "{root}/data", true}}}},
	{"stderr_closed_stays_closed", {.args = {"probe"}, .err = StandardError::closed}},
	{"exit_status_1_is_the_commands",
	 {.args = {"probe"}, .env = {"PATH={root}/bin", "PROBE_EXIT=1"}},
	 1},
	{"exit_status_127_is_the_commands",
	 {.args = {"probe"}, .env = {"PATH={root}/bin", "PROBE_EXIT=127"}},
	 127},
	{"exit_status_42_is_the_commands",
	 {.args = {"probe"}, .env = {"PATH={root}/bin", "PROBE_EXIT=42"}},
	 42},
	{"ignored_sigint_now_ends_the_command",
	 {.args = {"probe"}, .env = {"PATH={root}/bin", "PROBE_RAISE=2"}, .ignored = {SIGINT}},
	 0,
	 SIGINT},
	{"ignored_sigquit_now_ends_the_command",
	 {.args = {"probe"}, .env = {"PATH={root}/bin", "PROBE_RAISE=3"}, .ignored = {SIGQUIT}},
	 0,
	 SIGQUIT},
	{"ignored_sighup_still_ignored",
	 {.args = {"probe"}, .env = {"PATH={root}/bin", "PROBE_RAISE=1"}, .ignored = {SIGHUP}}},
};

void PrintTo(const ProbeCase &c, std::ostream *os)
{
	*os << c.name;
}

class ProbeRun : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeRun, CommandInheritsEverythingElse)
{
	const ProbeCase &c = GetParam();
	const Launch l = completed(c.launch);
	if (const char *why = not_judged_under_emulation(l); why != nullptr && emulated())
		GTEST_SKIP() << why;
	const Result r = run(launcher_under_test(), l);
	if (c.signal != 0) {
		ASSERT_TRUE(WIFSIGNALED(r.status)) << "wait status " << r.status;
		EXPECT_EQ(WTERMSIG(r.status), c.signal);
	} else {
		ASSERT_TRUE(WIFEXITED(r.status)) << "wait status " << r.status << "\n" << r.err;
		EXPECT_EQ(WEXITSTATUS(r.status), c.status);
	}
	EXPECT_EQ(r.err, "");
	expect_no_launcher_name(r);

	Report report;
	const std::string error = ReportParser(r.out).parse(report);
	ASSERT_EQ(error, "") << r.out;
	EXPECT_EQ(report.args, l.args);
	EXPECT_EQ(report.pid, r.pid) << "the command must be the launcher's own process";
	EXPECT_EQ(report.ppid, getpid());
	EXPECT_EQ(report.cwd, l.cwd);
	if (emulated()) {  // qemu-user hands the environment on in reverse order
		EXPECT_EQ(std::multiset<std::string>(report.env.begin(), report.env.end()),
			  std::multiset<std::string>(l.env.begin(), l.env.end()));
	} else {
		EXPECT_EQ(report.env, l.env);
	}
	EXPECT_EQ(report.fds, r.fds_kept);
	std::set<int> ignored = as_set(l.ignored);
	ignored.erase(SIGINT);
	ignored.erase(SIGQUIT);
	EXPECT_EQ(report.ignored, ignored);
	EXPECT_EQ(report.caught, std::set<int>{});
	EXPECT_EQ(report.blocked, as_set(l.blocked));
	EXPECT_EQ(report.pending, as_set(l.pending));
}

INSTANTIATE_TEST_SUITE_P(Launcher, ProbeRun, testing::ValuesIn(probe_cases),
			 [](const auto &test) { return std::string(test.param.name); });

// Random argument vectors and names, from a seed that a failure prints and
// INTERRUPTIBLE_TEST_SEED sets, to repeat a run.
class RandomCommandLines : public testing::Test {
protected:
	static constexpr int rounds = 200;
	static constexpr size_t most_args = 8;
	static constexpr size_t most_pieces = 24;

	// A byte string without NUL: pieces that shells, option parsers and
	// printf treat specially, mixed with arbitrary bytes; empty at times.
	std::string word()
	{
		static const char *const pieces[] = {"-",  "--", "-x", "'",  "\"", " ", "\t", "\n",
						     "%s", "%n", "%%", "%d", "\\", "$", "*",  "="};
		std::string w;
		for (size_t n = pick(most_pieces); n > 0; --n)
			if (pick(1) == 0)
				w += pieces[pick(std::size(pieces) - 1)];
			else
				w += static_cast<char>(1 + pick(UCHAR_MAX - 1));
		return w;
	}
	Strings words(size_t at_most)
	{
		Strings list;
		for (size_t n = pick(at_most); n > 0; --n)
			list.push_back(word());
		return list;
	}
	// A whole number from 0 to MAX.
	size_t pick(size_t max) { return std::uniform_int_distribution<size_t>(0, max)(rng_); }

	std::string trace(const Strings &args) const
	{
		std::string text = "seed " + std::to_string(seed_) + ", vector";
		for (const std::string &arg : args) {
			text += " \"";
			for (const char ch : arg) {
				const auto c = static_cast<unsigned char>(ch);
				char escaped[sizeof "\\xff"];
				(void)snprintf(escaped, sizeof escaped, "\\x%02x", c);
				text += isprint(c) != 0 && c != '"' && c != '\\'
						? std::string(1, static_cast<char>(c))
						: escaped;
			}
			text += "\"";
		}
		return text;
	}

private:
	uint64_t seed_ = test_seed();
	std::mt19937_64 rng_{seed_};
};

TEST_F(RandomCommandLines, ArgumentsArriveByteForByte)
{
	for (int round = 0; round < rounds; ++round) {
		Strings args = words(most_args);
		args.insert(args.begin(), "probe");
		SCOPED_TRACE(trace(args));
		const Result r = run({.args = args});
		Report report;
		ASSERT_EQ(ReportParser(r.out).parse(report), "");
		ASSERT_EQ(report.args, args);
		ASSERT_EQ(r.err, "");
	}
}

TEST_F(RandomCommandLines, NamesFoundNowhereAreNotFound)
{
	for (int round = 0; round < rounds; ++round) {
		Strings args = words(most_args);
		args.insert(args.begin(), word());
		struct stat st;
		if (args[0].find('/') != std::string::npos &&
		    stat(expand(root_token + ("/" + args[0])).c_str(), &st) == 0)
			continue;  // names something that exists after all
		SCOPED_TRACE(trace(args));
		const Result r = run({.args = args, .env = {"PATH={root}/empty"}});
		ASSERT_TRUE(WIFEXITED(r.status));
		ASSERT_EQ(WEXITSTATUS(r.status), 127);
		ASSERT_EQ(r.out, "");
		ASSERT_EQ(r.err, args[0] + ": Command not found\n");
	}
}

}  // namespace

int main(int argc, char *argv[])
{
	testing::InitGoogleTest(&argc, argv);
	const std::string launcher_option = "--launcher=";
	const std::string emulator_option = "--emulator=";
	for (int i = 1; i < argc; ++i) {
		const std::string arg = argv[i];
		if (arg.rfind(launcher_option, 0) == 0) {
			launcher_under_test().path = arg.substr(launcher_option.size());
		} else if (arg.rfind(emulator_option, 0) == 0) {
			launcher_under_test().emulator = arg.substr(emulator_option.size());
		} else {
			(void)fprintf(stderr, "launcher_test: unknown argument %s\n", argv[i]);
			return 2;
		}
	}
	return RUN_ALL_TESTS();
}
