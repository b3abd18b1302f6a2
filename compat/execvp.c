/*
 * execvp as POSIX and the platform's C library have it, for static builds
 * against musl.  musl's own execvp does not hand a file that execve refuses
 * as not executable (ENOEXEC) to the shell as a script, so a script without
 * a #! line would fail there and run everywhere else.  Linked in with
 * --wrap=execvp; the search otherwise follows the platform's: PATH in
 * order, an empty element meaning the current directory, "/bin:/usr/bin"
 * when PATH is unset, a name with a slash used as it stands, and a match
 * that cannot be executed passed over for a later one.
 */
#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

extern char **environ;

int __wrap_execvp(const char *file, char *const argv[]);

static void exec_or_script(char *path, char *const argv[])
{
	(void)execve(path, argv, environ);
	if (errno != ENOEXEC)
		return;
	size_t argc = 0;
	while (argv[argc] != NULL)
		++argc;
	const size_t rest = argc > 0 ? argc - 1 : 0; /* argv[1] on */
	char *script_argv[rest + 3];
	script_argv[0] = "/bin/sh";
	script_argv[1] = path;
	for (size_t i = 0; i < rest; ++i)
		script_argv[i + 2] = argv[i + 1];
	script_argv[rest + 2] = NULL;
	/* The shell's own failure decides, as in the platform's: a shell that
	 * is missing or not executable lets the search go on. */
	(void)execve(script_argv[0], script_argv, environ);
}

int __wrap_execvp(const char *file, char *const argv[])
{
	const size_t name_len = strlen(file);
	if (name_len == 0) {
		errno = ENOENT;
		return -1;
	}
	char path[PATH_MAX];
	if (strchr(file, '/') != NULL) {
		if (name_len >= sizeof path) {
			errno = ENAMETOOLONG;
			return -1;
		}
		memcpy(path, file, name_len + 1);
		exec_or_script(path, argv);
		return -1;
	}
	if (name_len > NAME_MAX) {
		errno = ENAMETOOLONG;
		return -1;
	}

	const char *search = getenv("PATH");
	if (search == NULL)
		search = "/bin:/usr/bin";
	int seen_eacces = 0;
	const char *end;
	for (const char *dir = search;; dir = end + 1) {
		end = strchr(dir, ':');
		if (end == NULL)
			end = dir + strlen(dir);
		const size_t dir_len = (size_t)(end - dir);
		if (dir_len + 1 + name_len < sizeof path) {
			memcpy(path, dir, dir_len);
			size_t at = dir_len;
			if (dir_len > 0)
				path[at++] = '/';
			memcpy(path + at, file, name_len + 1);
			exec_or_script(path, argv);
			switch (errno) {
			case EACCES:
				seen_eacces = 1;
				break;
			case ENOENT:
			case ENOTDIR:
			case ESTALE:
			case ENODEV:
			case ETIMEDOUT:
				break;
			default:
				return -1;
			}
		}
		if (*end == '\0')
			break;
	}
	errno = seen_eacces ? EACCES : ENOENT;
	return -1;
}
