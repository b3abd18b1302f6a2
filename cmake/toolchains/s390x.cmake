# IBM Z (s390x), big-endian, for the fully static launcher: Debian's cross compiler
# (g++-s390x-linux-gnu) with musl-dev:s390x.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)
set(MUSL_TRIPLET s390x-linux-musl)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x)
