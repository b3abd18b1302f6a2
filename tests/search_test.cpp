// The static build's execvp against the platform's: both launchers run the
// same command lines in seeded random fixture trees, under random PATH
// values, as root and as an unprivileged user, and must write and end alike.
#include "harness.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#if !defined(PLATFORM_LAUNCHER) || !defined(REPLACEMENT_LAUNCHER) || !defined(EXECFN_ECHO_PATH)
#error PLATFORM_LAUNCHER, REPLACEMENT_LAUNCHER and EXECFN_ECHO_PATH must name the programs
#endif

namespace {

namespace fs = std::filesystem;

constexpr uid_t unprivileged = 65534;  // nobody
constexpr int trees = 12;
constexpr int cases_per_tree = 200;
constexpr size_t dirs_per_tree = 5;
constexpr size_t longest_path = 5;  // elements
constexpr size_t name_max = 255;
constexpr size_t unset_path_one_in = 10;
constexpr mode_t mode_executable = 0755;
constexpr mode_t mode_not_executable = 0644;
constexpr mode_t mode_execute_only = 0111;

// What a directory holds under a name the search looks for.
enum class Kind {
	absent,
	executable,           // the echo program, hard-linked
	hashbang_script,      // #!/bin/sh
	plain_script,         // no #! line: run by /bin/sh
	missing_interpreter,  // #! names no file
	empty_file,           // executable, zero bytes
	not_executable,       // 0644
	unreadable_script,    // 0111, no #! line
	directory,
	link_to_executable,
	link_to_directory,
	dangling_link,
};
constexpr Kind last_kind = Kind::dangling_link;
constexpr const char *kind_names[] = {"absent",
				      "executable",
				      "hashbang_script",
				      "plain_script",
				      "missing_interpreter",
				      "empty_file",
				      "not_executable",
				      "unreadable_script",
				      "directory",
				      "link_to_executable",
				      "link_to_directory",
				      "dangling_link"};

const std::string command_names[] = {"cmd", "other"};
// Search permission decides, not reading: some directories have one and not
// the other, some neither (root passes over all of them).
constexpr mode_t dir_modes[] = {
	mode_executable, mode_executable, mode_executable, 0711, 0700, 0644, 0000};

// A random tree: root/d0..d4, each with a random entry under each command
// name and a random mode; root/cmd too, for the current directory; root/f, a
// file to name as a PATH element; root/execfn_echo, what the executables
// run; and the two launchers.
class RandomTree {
public:
	RandomTree(std::mt19937_64 &rng) : rng_(rng)
	{
		char tmpl[] = "/tmp/interruptible-search.XXXXXX";
		if (mkdtemp(tmpl) == nullptr)
			throw fs::filesystem_error("mkdtemp",
						   std::error_code(errno, std::generic_category()));
		root_ = fs::canonical(tmpl).string();
		fs::permissions(root_, fs::perms(mode_executable));
		for (const auto &[from, to] : {std::pair{EXECFN_ECHO_PATH, echo()},
					       {PLATFORM_LAUNCHER, platform_launcher()},
					       {REPLACEMENT_LAUNCHER, replacement_launcher()}}) {
			fs::copy_file(from, to);
			fs::permissions(to, fs::perms(mode_executable));
		}
		write(root_ + "/f", "", mode_executable);
		add(root_, "cmd", random_kind());
		for (size_t d = 0; d < dirs_per_tree; ++d) {
			const std::string dir = root_ + "/" + dir_name(d);
			fs::create_directory(dir);
			for (const std::string &name : command_names)
				add(dir, name, random_kind());
			const mode_t mode = dir_modes[pick(std::size(dir_modes) - 1)];
			fs::permissions(dir, fs::perms(mode));
			described_ += "; " + dir_name(d) + " mode " + octal(mode);
		}
	}
	~RandomTree()
	{
		for (size_t d = 0; d < dirs_per_tree; ++d)
			fs::permissions(root_ + "/" + dir_name(d), fs::perms(mode_executable));
		fs::remove_all(root_);
	}
	RandomTree(const RandomTree &) = delete;
	RandomTree &operator=(const RandomTree &) = delete;

	const std::string &root() const { return root_; }
	const std::string &description() const { return described_; }
	// Copies of the launchers, which the unprivileged user can reach
	// wherever the build tree is.
	std::string platform_launcher() const { return root_ + "/platform-launcher"; }
	std::string replacement_launcher() const { return root_ + "/replacement-launcher"; }

	// A PATH element: absolute or relative, with or without trailing
	// slashes, ".", empty, a file, or a directory that does not exist.
	// Elements stay far below PATH_MAX: near it the platform's search
	// gives up or searches the current directory instead, which the
	// replacement need not copy.
	std::string element()
	{
		const std::string dir = dir_name(pick(dirs_per_tree - 1));
		const std::string slashes = std::string(pick(2), '/');
		const std::string choices[] = {root_ + "/" + dir + slashes,
					       root_ + "/" + dir,
					       dir + slashes,
					       "./" + dir,
					       ".",
					       "",
					       root_ + "/f",
					       root_ + "/missing"};
		return one_of(choices);
	}
	// None for an unset PATH, else elements joined by colons: empty, ":",
	// and leading, trailing and doubled colons come out of empty elements.
	std::optional<std::string> path()
	{
		if (pick(unset_path_one_in - 1) == 0)
			return std::nullopt;
		std::string value;
		for (size_t n = pick(longest_path); n > 0; --n)
			value += element() + (n > 1 ? ":" : "");
		return value;
	}
	// A bare name (the more likely), a path, or one that cannot be found.
	std::string name()
	{
		const std::string dir = dir_name(pick(dirs_per_tree - 1));
		const std::string command = one_of(command_names);
		const std::string choices[] = {command,
					       command,
					       command,
					       "",
					       ".",
					       dir + "/" + command,
					       "./" + command,
					       root_ + "/" + dir + "/" + command,
					       command + "/",
					       std::string(name_max, 'c'),
					       std::string(name_max + 1, 'c')};
		return one_of(choices);
	}

private:
	size_t pick(size_t max) { return std::uniform_int_distribution<size_t>(0, max)(rng_); }
	template <typename T, size_t N> T one_of(const T (&choices)[N])
	{
		return choices[pick(N - 1)];
	}
	Kind random_kind()
	{
		// Absent half of the time, so that later directories get their turn.
		if (pick(1) == 0)
			return Kind::absent;
		return static_cast<Kind>(1 + pick(static_cast<size_t>(last_kind) - 1));
	}
	std::string echo() const { return root_ + "/execfn_echo"; }
	static std::string dir_name(size_t d)
	{
		std::string name(1, 'd');
		name += std::to_string(d);
		return name;
	}

	static std::string octal(mode_t mode)
	{
		char text[sizeof "07777"];
		(void)snprintf(text, sizeof text, "%04o", mode);
		return text;
	}
	static void write(const std::string &path, const char *text, mode_t mode)
	{
		std::ofstream(path) << text;
		fs::permissions(path, fs::perms(mode));
	}
	void add(const std::string &dir, const std::string &name, Kind kind)
	{
		const std::string path = dir + "/" + name;
		described_ += std::string(described_.empty() ? "" : ", ") +
			      path.substr(root_.size() + 1) + " " +
			      kind_names[static_cast<int>(kind)];
		switch (kind) {
		case Kind::absent:
			break;
		case Kind::executable:
			fs::create_hard_link(echo(), path);
			break;
		case Kind::hashbang_script:
			write(path, "#!/bin/sh\necho \"hashbang script $0\" \"$@\"\n",
			      mode_executable);
			break;
		case Kind::plain_script:
			write(path, "echo \"plain script $0\" \"$@\"\n", mode_executable);
			break;
		case Kind::missing_interpreter:
			write(path, "#!/nonexistent/interpreter\n", mode_executable);
			break;
		case Kind::empty_file:
			write(path, "", mode_executable);
			break;
		case Kind::not_executable:
			write(path, "#!/bin/sh\necho must not run\n", mode_not_executable);
			break;
		case Kind::unreadable_script:
			write(path, "echo \"unreadable script $0\"\n", mode_execute_only);
			break;
		case Kind::directory:
			fs::create_directory(path);
			break;
		case Kind::link_to_executable:
			fs::create_symlink(echo(), path);
			break;
		case Kind::link_to_directory:
			fs::create_symlink(dir, path);
			break;
		case Kind::dangling_link:
			fs::create_symlink(root_ + "/missing", path);
			break;
		}
	}

	std::mt19937_64 &rng_;
	std::string root_;
	std::string described_;
};

std::vector<uid_t> users()
{
	if (geteuid() == 0)
		return {same_user, unprivileged};
	return {same_user};
}

std::string user_name(uid_t user)
{
	return user == same_user ? std::to_string(geteuid()) : std::to_string(user);
}

class SearchAgrees : public testing::TestWithParam<int> {};

TEST_P(SearchAgrees, WithThePlatformsOnRandomTrees)
{
	static const uint64_t seed = test_seed();
	std::mt19937_64 rng(seed + static_cast<uint64_t>(GetParam()));
	RandomTree tree(rng);
	const Launcher platform{tree.platform_launcher(), ""};
	const Launcher replacement{tree.replacement_launcher(), ""};
	SCOPED_TRACE("seed " + std::to_string(seed) + ", tree " + std::to_string(GetParam()) +
		     ": " + tree.description());

	// Both launchers must be within the user's reach, or every case would
	// agree on failing to start them.
	for (const uid_t user : users())
		for (const Launcher *launcher : {&platform, &replacement}) {
			const Result r = run(*launcher, {.args = {tree.root() + "/execfn_echo"},
							 .cwd = tree.root(),
							 .user = user});
			ASSERT_EQ(r.status, 0) << launcher->path << " as user " << user_name(user);
		}

	for (int round = 0; round < cases_per_tree; ++round) {
		Launch launch{.args = {tree.name(), "a b"}, .cwd = tree.root()};
		if (const std::optional<std::string> path = tree.path())
			launch.env = {"PATH=" + *path};
		for (const uid_t user : users()) {
			launch.user = user;
			SCOPED_TRACE("user " + user_name(user) + ", " +
				     (launch.env.empty() ? "PATH unset" : launch.env[0]) +
				     ", name \"" + launch.args[0] + "\"");
			const Result expected = run(platform, launch);
			const Result got = run(replacement, launch);
			ASSERT_EQ(got.status, expected.status);
			ASSERT_EQ(got.out, expected.out);
			ASSERT_EQ(got.err, expected.err);
		}
	}
}

INSTANTIATE_TEST_SUITE_P(StaticBuild, SearchAgrees, testing::Range(0, trees));

}  // namespace
