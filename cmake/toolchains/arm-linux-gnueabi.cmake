# Cross build for 32-bit ARM Linux with the soft-float ABI (Debian's
# g++-arm-linux-gnueabi): floating point in software routines, as on the
# original target. Tests run under qemu-arm through CTest's cross-compiling
# emulator, with the target's runtime libraries from its sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)

set(LEVORANT_TARGET_TRIPLE arm-linux-gnueabi)
set(CMAKE_C_COMPILER ${LEVORANT_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LEVORANT_TARGET_TRIPLE}-g++)
set(LEVORANT_TARGET_SYSROOT /usr/${LEVORANT_TARGET_TRIPLE})

set(CMAKE_FIND_ROOT_PATH ${LEVORANT_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Say so explicitly rather than rely on the compiler's default.
set(CMAKE_C_FLAGS_INIT -mfloat-abi=soft)
set(CMAKE_CXX_FLAGS_INIT -mfloat-abi=soft)

find_program(LEVORANT_QEMU_ARM NAMES qemu-arm qemu-arm-static DOC "qemu user emulator for ARM")
if(LEVORANT_QEMU_ARM)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LEVORANT_QEMU_ARM} -L ${LEVORANT_TARGET_SYSROOT})
endif()
