# The program runs with cap_sys_rawio on the workshop PC, so every build of it is hardened:
# bounds-checked string and memory functions, stack protector and stack-clash probes,
# indirect-branch and return protection on x86 and on 64-bit ARM, a position-independent
# executable with read-only relocations bound at start, and a stack that cannot be executed.
# tests/hardening checks the linked binary for each of them.

option(WEICHEN_HARDEN "Build a hardened binary (fortify, stack protector, CET or BTI/PAC, PIE, full RELRO)" ON)

if(WEICHEN_HARDEN)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)

  add_compile_options(-fstack-protector-strong -fstack-clash-protection)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    set(WEICHEN_X86 ON)
    add_compile_options(-fcf-protection)
  elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
    # Branch targets (BTI) and signed return addresses (PAC): ARM's counterpart of CET.
    set(WEICHEN_AARCH64 ON)
    add_compile_options(-mbranch-protection=standard)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now LINKER:-z,noexecstack)

  # The checked string and memory functions need optimisation. Beside the sanitizers they
  # stay off: clang's AddressSanitizer does not look into them, so a read past the end of a
  # buffer through __memcpy_chk goes unnoticed in the fuzz build.
  if(NOT WEICHEN_SANITIZE)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
    check_cxx_source_compiles([=[
      #include <cstring>
      #if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
      #error the C library does not offer fortify level 3 with this compiler
      #endif
      int main() { return 0; }
    ]=] WEICHEN_FORTIFY_3)
    unset(CMAKE_REQUIRED_FLAGS)
    if(WEICHEN_FORTIFY_3)
      set(WEICHEN_FORTIFY_LEVEL 3)
    else()
      set(WEICHEN_FORTIFY_LEVEL 2)
    endif()
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=${WEICHEN_FORTIFY_LEVEL}>")
  endif()
endif()
