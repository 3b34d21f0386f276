# Cross build for 64-bit IBM Z Linux (Debian's g++-s390x-linux-gnu): a
# big-endian target, so every byte-order assumption in the calculation, the
# UTF-16 handling and the tests shows. Tests run under qemu-s390x through
# CTest's cross-compiling emulator, with the target's runtime libraries from
# its sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)

set(LEVORANT_TARGET_TRIPLE s390x-linux-gnu)
set(CMAKE_C_COMPILER ${LEVORANT_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LEVORANT_TARGET_TRIPLE}-g++)
set(LEVORANT_TARGET_SYSROOT /usr/${LEVORANT_TARGET_TRIPLE})

set(CMAKE_FIND_ROOT_PATH ${LEVORANT_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LEVORANT_QEMU_S390X NAMES qemu-s390x qemu-s390x-static DOC "qemu user emulator for s390x")
if(LEVORANT_QEMU_S390X)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LEVORANT_QEMU_S390X} -L ${LEVORANT_TARGET_SYSROOT})
endif()
