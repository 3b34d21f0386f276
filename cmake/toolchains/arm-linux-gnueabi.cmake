# Cross build for 32-bit ARM Linux with the soft-float ABI (Debian's
# g++-arm-linux-gnueabi): floating point in software routines, as on the
# original target. Tests run under qemu-arm.
set(CMAKE_SYSTEM_PROCESSOR arm)
set(LEVORANT_TARGET_TRIPLE arm-linux-gnueabi)
set(LEVORANT_QEMU_NAME qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)

# Say so explicitly rather than rely on the compiler's default.
set(CMAKE_C_FLAGS_INIT -mfloat-abi=soft)
set(CMAKE_CXX_FLAGS_INIT -mfloat-abi=soft)
