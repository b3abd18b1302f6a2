# 32-bit ARM, soft-float ABI, for the fully static launcher: Debian's cross compiler
# (g++-arm-linux-gnueabi) with musl-dev:armel.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)
set(MUSL_TRIPLET arm-linux-musleabi)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm)
