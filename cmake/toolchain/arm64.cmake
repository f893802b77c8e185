# 64-bit ARM (a Raspberry Pi 3, 4 or 5 with a 64-bit system): cmake --preset arm64.
set(weichen_cross_architecture arm64)
set(weichen_cross_triplet aarch64-linux-gnu)
set(weichen_cross_processor aarch64)
set(weichen_cross_qemu aarch64)
# qemu's most capable ARMv8 processor, so that the branch protection's pointer signing and
# landing pads are executed and checked; with the implementation's own signing algorithm,
# which qemu computes ten times faster than the architecture's, as a signature only has to
# match the one made on the same processor.
set(weichen_cross_qemu_options -cpu max,pauth-impdef=on)
include(${CMAKE_CURRENT_LIST_DIR}/cross.cmake)
