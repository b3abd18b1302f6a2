# 64-bit little-endian MIPS, for the fully static launcher: Debian's cross compiler
# (g++-mips64el-linux-gnuabi64) with musl-dev:mips64el.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips64el)
set(CMAKE_C_COMPILER mips64el-linux-gnuabi64-gcc)
set(CMAKE_CXX_COMPILER mips64el-linux-gnuabi64-g++)
set(MUSL_TRIPLET mips64el-linux-musl)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips64el)
