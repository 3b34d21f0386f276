# The part of a Windows cross toolchain that Debian's mingw-w64 compilers
# share: the posix-thread compilers of one target triple, its sysroot
# /usr/<triple>, a statically linked runtime, and wine as CTest's
# cross-compiling emulator, in a wine prefix of the build tree's own and with
# wine's debug output off. The including toolchain file sets
# CMAKE_SYSTEM_PROCESSOR, LEVORANT_TARGET_TRIPLE and LEVORANT_WINE_NAMES (the
# wine loaders that run the target's programs, best first), and may set
# LEVORANT_WINEARCH (the kind of prefix to make).
set(CMAKE_SYSTEM_NAME Windows)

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

# Debian keeps its wine loaders off PATH (/usr/bin/wine is a wrapper script).
set(levorant_wine_dirs /usr/lib/wine /usr/lib/x86_64-linux-gnu/wine /usr/lib/i386-linux-gnu/wine
  /opt/wine-stable/bin)
find_program(LEVORANT_WINE NAMES ${LEVORANT_WINE_NAMES} HINTS ${levorant_wine_dirs}
  DOC "wine loader that runs the Windows tests")
find_program(LEVORANT_WINESERVER NAMES wineserver64 wineserver HINTS ${levorant_wine_dirs}
  DOC "wine server, stopped once the tests are done")
set(LEVORANT_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH
  "Throwaway wine prefix for the tests")
# No Mono or Gecko installer and no desktop menu entries in the user's home.
if(LEVORANT_WINE)
  set(levorant_wine_environment WINEPREFIX=${LEVORANT_WINEPREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=)
  if(LEVORANT_WINEARCH)
    list(APPEND levorant_wine_environment WINEARCH=${LEVORANT_WINEARCH})
  endif()
  # wine itself, for the prefix's creation.
  set(LEVORANT_WINE_COMMAND /usr/bin/env ${levorant_wine_environment} ${LEVORANT_WINE})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LEVORANT_WINE_COMMAND})
  # The server that wine starts stops 3 s after its last process ends, and a
  # process that starts just then loses its connection ("wine client error:
  # ... Connection reset by peer"); tests start one process after another,
  # some after seconds of work of their own. Each test process starts the
  # server first, to stay 60 s after the last one (a server already there
  # is kept, and the start only says so, with status 2).
  # A new server boots the prefix first, with wineboot on no standard
  # streams: the prefix's services (services.exe, winedevice.exe, ...) that
  # the boot starts inherit the standard handles of the process that boots
  # it and live as long as the server, so a test process that booted it
  # would keep its output pipe open for the 60 s after it ends, and a test
  # that reads the output to its end would wait for them. Tests that start
  # at once take turns at this (flock, where there is one), so that none
  # runs before the boot that another's server start began; the server and
  # the boot get no copy of the lock's descriptor, which would hold the lock
  # for as long as they live.
  if(LEVORANT_WINESERVER)
    find_program(LEVORANT_FLOCK flock DOC "lock for the wine prefix's boot")
    set(levorant_wine_start
      "if \"$0\" -p60 >/dev/null 2>&1 9>&-\nthen \"$1\" wineboot </dev/null >/dev/null 2>&1 9>&-\nfi")
    if(LEVORANT_FLOCK)
      set(levorant_wine_start
        "exec 9>>\"${LEVORANT_WINEPREFIX}.lock\"\n\"${LEVORANT_FLOCK}\" 9\n${levorant_wine_start}\nexec 9>&-")
    endif()
    set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env ${levorant_wine_environment} /bin/sh -c
      "${levorant_wine_start}\nexec \"$@\"" ${LEVORANT_WINESERVER} ${LEVORANT_WINE})
  endif()
endif()
