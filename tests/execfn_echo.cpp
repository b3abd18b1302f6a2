// A command that tells which file a search ran: prints the path that the
// exec was given (the kernel's AT_EXECFN), then its arguments, one a line.
#include <stdio.h>
#include <sys/auxv.h>

int main(int argc, char *argv[])
{
	// NOLINTNEXTLINE(performance-no-int-to-ptr): the auxiliary vector holds a pointer.
	(void)printf("exec %s\n", reinterpret_cast<const char *>(getauxval(AT_EXECFN)));
	for (int i = 0; i < argc; ++i)
		(void)printf("arg %s\n", argv[i]);
	return 0;
}
