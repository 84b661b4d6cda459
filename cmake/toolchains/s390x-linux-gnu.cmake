# IBM Z Linux (big-endian), run under qemu-user. The host's compiled locales are in its own
# byte order: give this target copies of its own through DEPOSIT_TARGET_LOCPATH.
set(deposit_triple s390x-linux-gnu)
set(deposit_processor s390x)
set(deposit_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-qemu.cmake)
