# 32-bit ARM, hard-float ABI, for the fully static launcher: Debian's cross compiler
# (g++-arm-linux-gnueabihf) with musl-dev:armhf.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(MUSL_TRIPLET arm-linux-musleabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
