# Fully static executables against musl, for chosen targets only: the rest
# of the project (tests, GoogleTest, the benchmark itself) keeps the
# platform's toolchain.  The same g++ compiles, with musl's specs file putting
# musl's headers, start files and libc.a in place of the platform's.

# Sets MUSL_GCC_SPECS and MUSL_FOUND.  Debian's musl-dev puts the specs
# file in the musl twin of the platform's multiarch directory
# (x86_64-linux-gnu -> x86_64-linux-musl); a toolchain file names it as
# MUSL_TRIPLET where the twin is not so simply derived (i386-linux-musl for
# i686-linux-gnu, mips64el-linux-musl for mips64el-linux-gnuabi64).
if(MUSL_TRIPLET)
  set(_musl_triplet "${MUSL_TRIPLET}")
else()
  string(REPLACE "-gnu" "-musl" _musl_triplet "${CMAKE_CXX_LIBRARY_ARCHITECTURE}")
endif()
find_file(MUSL_GCC_SPECS musl-gcc.specs
  PATHS "/usr/lib/${_musl_triplet}" /usr/lib/musl/lib /usr/local/musl/lib
  NO_DEFAULT_PATH
  DOC "GCC specs file of musl (Debian package musl-tools)")
unset(_musl_triplet)
if(EXISTS "${MUSL_GCC_SPECS}")
  set(MUSL_FOUND TRUE)
else()
  set(MUSL_FOUND FALSE)
endif()

function(require_musl)
  if(NOT MUSL_FOUND)
    message(FATAL_ERROR
      "musl not found: no musl-gcc.specs for ${CMAKE_CXX_LIBRARY_ARCHITECTURE}. "
      "Install the Debian package musl-tools (musl-dev:ARCH for another "
      "architecture), or set MUSL_GCC_SPECS.")
  endif()
endfunction()

# Builds TARGET against musl, linked statically and stripped, with an execvp
# that runs scripts without #! as the platform's does.  Linked by the C
# driver, so that no C++ runtime library is ever on the link line.
function(musl_static_executable target)
  require_musl()
  target_sources(${target} PRIVATE "${PROJECT_SOURCE_DIR}/compat/execvp.c")
  target_compile_options(${target} PRIVATE -specs=${MUSL_GCC_SPECS})
  target_link_options(${target} PRIVATE -specs=${MUSL_GCC_SPECS} -static -s -Wl,--wrap=execvp)
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C)
endfunction()
