# 32-bit ARM with hardware floating point (Debian armhf: ARMv7 and later, a Raspberry Pi 2,
# 3 or 4 with a 32-bit Debian system):
# cmake --preset armhf.
set(weichen_cross_architecture armhf)
set(weichen_cross_triplet arm-linux-gnueabihf)
set(weichen_cross_processor armv7l)
set(weichen_cross_qemu arm)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
# GCC's note that passing some structures changed in GCC 7.1 concerns only code mixed with
# what older compilers built; everything here is built with one compiler.
add_compile_options(-Wno-psabi)
