# Cross build of the Windows DLL with Debian's mingw-w64 (g++-mingw-w64-x86-64).
# Tests run under wine through CTest's cross-compiling emulator, in a wine
# prefix of their own inside the build tree and with wine's debug output off.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LEVORANT_TARGET_TRIPLE x86_64-w64-mingw32)
# The posix thread model: std::thread and thread_local work with it.
set(CMAKE_C_COMPILER ${LEVORANT_TARGET_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LEVORANT_TARGET_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LEVORANT_TARGET_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LEVORANT_TARGET_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in, so every program and the DLL
# import only system DLLs and run wherever they are copied.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# Debian's wine64 keeps its loader off PATH.
find_program(LEVORANT_WINE NAMES wine64 wine
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin
  DOC "wine loader that runs the Windows tests")
find_program(LEVORANT_WINESERVER NAMES wineserver64 wineserver
  PATHS /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /opt/wine-stable/bin
  DOC "wine server, stopped once the tests are done")
set(LEVORANT_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH
  "Throwaway wine prefix for the tests")
# No Mono or Gecko installer and no desktop menu entries in the user's home.
if(LEVORANT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    /usr/bin/env WINEPREFIX=${LEVORANT_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
    ${LEVORANT_WINE})
endif()
