# Cross build of the Windows DLL for 32-bit x86 with Debian's mingw-w64
# (g++-mingw-w64-i686-posix), the DLL that 32-bit hosts such as VBA in 32-bit
# Office load. Tests run under wine's 32-bit loader (Debian's wine32) in a
# 32-bit prefix.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(LEVORANT_TARGET_TRIPLE i686-w64-mingw32)
set(LEVORANT_WINE_NAMES wine)
set(LEVORANT_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)

# Amounts are plain single-precision results: SSE2 arithmetic, since x87
# arithmetic would keep extra precision in its registers (the calculation
# refuses to build with FLT_EVAL_METHOD other than 0). Every processor that
# runs a current 32-bit Windows has SSE2.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
