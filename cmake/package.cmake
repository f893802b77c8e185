# The Debian package: `make package` builds what it holds (package_contents) and then
# writes build/weichentest_<version>_<architecture>.deb with cpack. Its dependencies are
# worked out from the libraries the binary links (dpkg-shlibdeps), so none is named here.
#
# The same commit gives the same package, byte for byte, wherever and whenever it is built:
# the binary holds no path of the checkout (-ffile-prefix-map), every time in the package is
# SOURCE_DATE_EPOCH (source_date_epoch.cmake sets it when it is not set), the files are
# root's with fixed modes, in a fixed order (cpack sorts them), and the archives' own modes
# come from the umask 022 that `make package` packs under.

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
# The summary is the package's one-line synopsis; this text follows it. The list's items
# are verbatim lines (cpack indents every line by one more space). The text ends with a line
# feed: cpack strips the text's last line, indent and all, unless it is an empty one.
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
 - a built-in simulated PIO card and turnout card, for use without hardware.
")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WEICHEN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
    GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# What the program installs, and the copyright file and changelog that only the package
# holds: a packager's own Debian tooling puts those in place itself.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_BINARY_DIR};${PROJECT_NAME};debian;/")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/package/source_date_epoch.cmake)
set(CPACK_WEICHEN_SOURCE_DIR ${CMAKE_SOURCE_DIR})
set(CPACK_WEICHEN_CHANGELOG ${CMAKE_BINARY_DIR}/changelog)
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
string(STRIP "${WEICHEN_LICENSE_TERMS}" license_text)
# A paragraph of the field: each line indented by one space, an empty line as " .".
string(REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REPLACE "\n" "\n " WEICHEN_LICENSE_TEXT " ${license_text}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/copyright.in copyright @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

# The changelog, signed by the maintainer.
configure_file(${CMAKE_SOURCE_DIR}/cmake/package/changelog.in changelog @ONLY)
weichen_install_compressed(${CMAKE_BINARY_DIR}/changelog ${CMAKE_INSTALL_DOCDIR}
                           COMPONENT debian EXCLUDE_FROM_ALL)

# Everything the package holds, built without the tests.
add_custom_target(package_contents)
get_property(installed_targets GLOBAL PROPERTY WEICHEN_INSTALLED_TARGETS)
add_dependencies(package_contents weichentest ${installed_targets})
