# The hardening Debian gives its own packages, for everything built here, the tested programs being
# the shipped ones: checked copies of buffers of known size (_FORTIFY_SOURCE), stack canaries, stack
# probes across guard pages, marked branch targets, and executables loaded at a random address
# whose relocated data is read-only before main. The sanitizer and fuzz builds check every access
# themselves and turn it off.
option(KESTRIN_HARDENING "Build with the hardening of Debian's own packages" ON)
if(NOT KESTRIN_HARDENING)
  return()
endif()

include(CheckCXXCompilerFlag)

# _FORTIFY_SOURCE works from what the optimiser knows of each buffer, and glibc warns without it.
# Level 3 also checks copies into buffers whose size is known only at run time (the console's
# queue of lines). A compiler that defines it already would warn about a second definition.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE>" "$<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=3>")
add_compile_options(-fstack-protector-strong)
# MinGW-w64 has the canaries and the checked copies in libssp, which GCC links when the option
# is given at the link as well.
add_link_options(-fstack-protector-strong)

check_cxx_compiler_flag(-fstack-clash-protection KESTRIN_HAS_STACK_CLASH_PROTECTION)
if(KESTRIN_HAS_STACK_CLASH_PROTECTION)
  add_compile_options(-fstack-clash-protection)
endif()

if(WIN32)
  # Windows loads the executable at a random address (ASLR), also above 4 GiB, and executes no
  # data (DEP); binutils sets these by default since 2.36, and they stay set whatever it does.
  # Its branch protection is control flow guard, which GCC does not emit: the markers of
  # -fcf-protection would be dead weight there.
  add_link_options(-Wl,--dynamicbase,--high-entropy-va,--nxcompat)
else()
  check_cxx_compiler_flag(-fcf-protection KESTRIN_HAS_CF_PROTECTION)
  if(KESTRIN_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()
  # A static kestrin replaces -pie by -static-pie, given after it.
  add_compile_options(-fPIE)
  add_link_options(-pie -Wl,-z,relro,-z,now)
endif()
