// Which block-at-a-time fast paths this build of the host has: SSE2, which
// every x86-64 processor has, with GCC or Clang (which define __SSE2__ and
// provide __builtin_ctz). Not under AddressSanitizer, so that it checks
// every byte the portable loops read.
#ifndef LEVORANT_CLI_SIMD_H
#define LEVORANT_CLI_SIMD_H

#if defined(__SSE2__) && !defined(__SANITIZE_ADDRESS__)
#  if defined(__has_feature)
#    if !__has_feature(address_sanitizer)
#      define LEVORANT_CLI_SSE2 1
#    endif
#  else
#    define LEVORANT_CLI_SSE2 1
#  endif
#endif
#if defined(LEVORANT_CLI_SSE2)
#  include <emmintrin.h>
#endif

#endif
