# The part of a Linux cross toolchain that Debian's cross compilers share:
# the compilers of one target triple, its sysroot /usr/<triple>, and its
# qemu user emulator as CTest's cross-compiling emulator, with the target's
# runtime libraries from that sysroot. The including toolchain file sets
# CMAKE_SYSTEM_PROCESSOR, LEVORANT_TARGET_TRIPLE and LEVORANT_QEMU_NAME.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${LEVORANT_TARGET_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${LEVORANT_TARGET_TRIPLE}-g++)
set(LEVORANT_TARGET_SYSROOT /usr/${LEVORANT_TARGET_TRIPLE})

set(CMAKE_FIND_ROOT_PATH ${LEVORANT_TARGET_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LEVORANT_QEMU NAMES ${LEVORANT_QEMU_NAME} ${LEVORANT_QEMU_NAME}-static
  DOC "qemu user emulator for ${CMAKE_SYSTEM_PROCESSOR}")
if(LEVORANT_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LEVORANT_QEMU} -L ${LEVORANT_TARGET_SYSROOT})
endif()
