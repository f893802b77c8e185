# 64-bit ARM (a Raspberry Pi 3, 4 or 5 with a 64-bit system): cmake --preset arm64.
set(weichen_cross_architecture arm64)
set(weichen_cross_triplet aarch64-linux-gnu)
set(weichen_cross_processor aarch64)
set(weichen_cross_qemu aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
