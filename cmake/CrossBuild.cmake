# The fully static launcher for other architectures: each is configured and
# built as a project of its own, with its toolchain file from toolchains/,
# into <build>/<arch>/interruptible.  Only the launchers are cross-built; the
# tests stay native and run each foreign launcher under its emulator.
include(ExternalProject)

# What toolchains/ARCH.cmake says: the compiler's GNU triplet, the musl
# directory and the emulator (none where the launcher runs natively).  The
# toolchain file is read in this function's scope alone.
function(read_toolchain arch)
  include("${PROJECT_SOURCE_DIR}/cmake/toolchains/${arch}.cmake")
  string(REGEX REPLACE "-g\\+\\+$" "" triplet "${CMAKE_CXX_COMPILER}")
  set(cross_triplet "${triplet}" PARENT_SCOPE)
  set(cross_musl "${MUSL_TRIPLET}" PARENT_SCOPE)
  set(cross_emulator "${CMAKE_CROSSCOMPILING_EMULATOR}" PARENT_SCOPE)
endfunction()

# Sets CROSS_LAUNCHER_<arch> and CROSS_EMULATOR_<arch> (a full path, or
# empty) for the tests.
function(add_cross_launcher arch)
  if(NOT EXISTS "${PROJECT_SOURCE_DIR}/cmake/toolchains/${arch}.cmake")
    message(FATAL_ERROR "no toolchain file cmake/toolchains/${arch}.cmake")
  endif()
  read_toolchain(${arch})
  find_program(compiler ${cross_triplet}-g++ NO_CACHE)
  if(NOT compiler OR NOT EXISTS "/usr/lib/${cross_musl}/musl-gcc.specs")
    message(FATAL_ERROR "cannot build the launcher for ${arch}: install the Debian packages "
      "g++-${cross_triplet} and musl-dev:${arch} (after dpkg --add-architecture ${arch} "
      "and apt-get update)")
  endif()
  set(emulator "")
  if(cross_emulator)
    find_program(emulator_path ${cross_emulator} NO_CACHE)
    set(emulator "${emulator_path}")
    if(NOT emulator)
      message(FATAL_ERROR "no ${cross_emulator} to test the ${arch} launcher: install the "
        "Debian package qemu-user")
    endif()
  endif()

  set(dir "${CMAKE_BINARY_DIR}/${arch}")
  ExternalProject_Add(launcher_${arch}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${dir}"
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/${arch}.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_COMPILE_WARNING_AS_ERROR=${CMAKE_COMPILE_WARNING_AS_ERROR}
      -DINTERRUPTIBLE_STATIC=ON
      -DBUILD_TESTING=OFF
      -DBUILD_BENCHMARKS=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build "${dir}" --target interruptible
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS "${dir}/interruptible"
    INSTALL_COMMAND "")
  set(CROSS_LAUNCHER_${arch} "${dir}/interruptible" PARENT_SCOPE)
  set(CROSS_EMULATOR_${arch} "${emulator}" PARENT_SCOPE)
endfunction()

foreach(arch IN LISTS INTERRUPTIBLE_CROSS_ARCHITECTURES)
  add_cross_launcher(${arch})
endforeach()
