# x86-64, for the fully static launcher: Debian's cross compiler
# (g++-x86_64-linux-gnu) with musl-dev:amd64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER x86_64-linux-gnu-g++)
set(MUSL_TRIPLET x86_64-linux-musl)
