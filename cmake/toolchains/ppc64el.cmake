# 64-bit little-endian POWER, for the fully static launcher: Debian's cross compiler
# (g++-powerpc64le-linux-gnu) with musl-dev:ppc64el.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(CMAKE_C_COMPILER powerpc64le-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc64le-linux-gnu-g++)
set(MUSL_TRIPLET powerpc64le-linux-musl)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le)
