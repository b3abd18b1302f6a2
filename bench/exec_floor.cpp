// The floor for a launcher's start-up: a static program that does nothing
// but exec the rest of its command line.
#include <unistd.h>

int main(int argc, char *argv[])
{
	if (argc > 1)
		(void)execvp(argv[1], argv + 1);
	return 127;
}
