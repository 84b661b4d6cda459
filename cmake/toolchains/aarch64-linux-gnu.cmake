# 64-bit Arm Linux (little-endian), run under qemu-user.
set(deposit_triple aarch64-linux-gnu)
set(deposit_processor aarch64)
set(deposit_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-qemu.cmake)
