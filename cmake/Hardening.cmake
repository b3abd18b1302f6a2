# The hardening a distribution gives its binaries, for the dynamically linked
# launcher: position-independent, checked formatted output, stack protector
# and stack-clash probes, control-flow protection where the architecture has
# it, full RELRO with immediate binding, and a non-executable stack.  The
# compiler records its switches in the binary, so that the tests can read
# those that leave no other trace in so small a program.
include(CheckPIESupported)
include(CheckCXXCompilerFlag)
check_pie_supported(LANGUAGES C CXX)
check_cxx_compiler_flag(-fcf-protection HAVE_CF_PROTECTION)

function(harden target)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE
    # _FORTIFY_SOURCE needs optimisation; without it glibc only warns.
    $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3>
    -fstack-protector-strong
    -fstack-clash-protection
    $<$<BOOL:${HAVE_CF_PROTECTION}>:-fcf-protection>
    -frecord-gcc-switches)
  target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now -Wl,-z,noexecstack)
endfunction()
