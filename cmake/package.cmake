# The Debian package: `make package` (cpack --preset default) writes
# build/weichentest_<version>_<architecture>.deb. Its dependencies are worked out from the
# libraries the binary links (dpkg-shlibdeps), so none is named here.

set(WEICHEN_PACKAGE_MAINTAINER "weichentest maintainers <weichentest@maintainers.invalid>"
    CACHE STRING "Maintainer field of the Debian package: Name <address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME weichentest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "test program for the TRAVIKO turnout card Varevizoradi DI")
# The summary is the package's one-line synopsis; this text follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "weichentest tests the turnout card Varevizoradi DI of the TRAVIKO model-railway
control system through an 8255-type PIO card on the PC's I/O ports, one output
after the other, and shows which output it switched. It runs full-screen in a
terminal, also over ssh, and has a built-in simulated PIO card and turnout card
for use without hardware.

The port access needs root or the capability cap_sys_rawio.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WEICHEN_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
