# The Debian package: `make package` (cpack --preset default) writes
# build/weichentest_<version>_<architecture>.deb. Its dependencies are worked out from the
# libraries the binary links (dpkg-shlibdeps), so none is named here.

# The one place that names the maintainer: the control file, the changelog and the copyright
# file take it from here. A packager gives another with -DWEICHEN_PACKAGE_MAINTAINER=...
set(WEICHEN_PACKAGE_MAINTAINER
    "weichentest maintainers <maintainers@users.noreply.c-seed-aa1d830b.example>"
    CACHE STRING "Maintainer of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME weichentest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "test program for the TRAVIKO turnout card Varevizoradi DI")
# The summary is the package's one-line synopsis; this text follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "weichentest tests the turnout card Varevizoradi DI of the TRAVIKO model-railway
control system one output after the other and shows which output it switched.
It runs full-screen in a terminal, also over ssh, and reaches the 8255-type PIO
card in front of the turnout card, or plays its part, in one of these ways:
 - the PC's I/O ports directly: needs root or the capability cap_sys_rawio;
 - /dev/port: needs root, or cap_sys_rawio with cap_dac_override;
 - a comedi driver's 8255 subdevice (PCI, PCIe and ISA boards): needs no
   privilege, only the right to open /dev/comediN;
 - 21 GPIO lines of a board such as a Raspberry Pi, wired to the card bus in
   place of the PIO card through level shifters: needs no privilege, only the
   right to open /dev/gpiochipN;
 - a built-in simulated PIO card and turnout card, for use without hardware.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WEICHEN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# A cross build (cmake/toolchain) is packaged for its target's architecture; dpkg-shlibdeps
# then reads the libraries and their packages' symbols from that architecture's root and
# its package database, not from this machine's.
if(WEICHEN_DEBIAN_ARCHITECTURE)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${WEICHEN_DEBIAN_ARCHITECTURE})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/package/cross_environment.cmake.in
                 cpack_cross_environment.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack_cross_environment.cmake)
endif()
include(CPack)

# The copyright file in Debian's machine-readable format, from LICENSE: its copyright line
# and its licence text, which Debian names Expat.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(.+)$")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER' before its text")
endif()
set(WEICHEN_COPYRIGHT ${CMAKE_MATCH_1})
string(STRIP "${CMAKE_MATCH_2}" license_text)
# A paragraph of the field: each line indented by one space, an empty line as " .".
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " WEICHEN_LICENSE_TEXT " ${license_text}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/copyright.in copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The changelog, signed by the maintainer.
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/changelog.in changelog @ONLY)
weichen_install_compressed(${CMAKE_BINARY_DIR}/changelog ${CMAKE_INSTALL_DOCDIR})
