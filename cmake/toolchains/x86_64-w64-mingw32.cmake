# Cross build of the Windows DLL for x86-64 with Debian's mingw-w64
# (g++-mingw-w64-x86-64-posix). Tests run under wine's 64-bit loader (wine64).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LEVORANT_TARGET_TRIPLE x86_64-w64-mingw32)
set(LEVORANT_WINE_NAMES wine64 wine)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
