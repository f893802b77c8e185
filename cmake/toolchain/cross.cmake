# Cross-building for a Debian ARM system with Debian's cross compilers. The toolchain files
# beside this one name the architecture and include it.
#
# WEICHEN_SYSROOT is the folder tests/cross/fetch-sysroot made for that architecture: its
# root/ holds the libraries the program and the tests link, unpacked from the architecture's
# Debian packages; its dpkg/ answers dpkg-shlibdeps for them. The built programs run on
# this machine through qemu-user, which loads their libraries from that root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${weichen_cross_processor})
set(CMAKE_CXX_COMPILER ${weichen_cross_triplet}-g++)
set(CMAKE_C_COMPILER ${weichen_cross_triplet}-gcc)

if(NOT WEICHEN_SYSROOT)
  message(FATAL_ERROR "no WEICHEN_SYSROOT: make it with tests/cross/fetch-sysroot (make test-${weichen_cross_architecture})")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES WEICHEN_SYSROOT)
set(weichen_root ${WEICHEN_SYSROOT}/root)
set(WEICHEN_DEBIAN_ARCHITECTURE ${weichen_cross_architecture})

# Libraries, headers and packages come from the root alone; programs run at build time
# are this machine's.
set(CMAKE_FIND_ROOT_PATH ${weichen_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR}
    "${weichen_root}/usr/lib/${weichen_cross_triplet}/pkgconfig:${weichen_root}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${weichen_root})
# The libraries that the linked ones need in turn (libncurses: libtinfo).
add_link_options(
  "LINKER:-rpath-link,${weichen_root}/lib/${weichen_cross_triplet}:${weichen_root}/usr/lib/${weichen_cross_triplet}")

find_program(WEICHEN_QEMU_USER qemu-${weichen_cross_qemu} NO_CMAKE_FIND_ROOT_PATH)
if(NOT WEICHEN_QEMU_USER)
  message(FATAL_ERROR "no qemu-${weichen_cross_qemu}: the ARM builds run through Debian's qemu-user (.ci/install-deps)")
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${WEICHEN_QEMU_USER} ${weichen_cross_qemu_options} -L ${weichen_root})
