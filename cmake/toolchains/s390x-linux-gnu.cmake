# Cross build for 64-bit IBM Z Linux (Debian's g++-s390x-linux-gnu): a
# big-endian target, so every byte-order assumption in the calculation, the
# UTF-16 handling and the tests shows. Tests run under qemu-s390x.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(LEVORANT_TARGET_TRIPLE s390x-linux-gnu)
set(LEVORANT_QEMU_NAME qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
