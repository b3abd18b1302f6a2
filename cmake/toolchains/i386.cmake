# 32-bit x86, for the fully static launcher: Debian's cross compiler
# (g++-i686-linux-gnu) with musl-dev:i386.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(MUSL_TRIPLET i386-linux-musl)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
