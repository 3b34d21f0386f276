// The host's block-at-a-time fast paths, and the room past a text that they
// rest on: every rule of that kind is stated here, once.
//
// Which fast paths a build has: SSE2, which every x86-64 processor has, with
// GCC or Clang (which define __SSE2__); bit scans of the blocks' masks come
// from portable/bits.h. Every other build takes the portable loops; the rules
// below still hold there, so that one build's buffers suit the other's code.
//
// A fast path reads or writes a whole block of BlockSize bytes or units, also
// at the end of a text, and masks off what lies past it. So:
//
// 1. Line padding. Every line the reader hands out is followed by at least
//    LinePadding readable bytes of its buffer: the reader looks for the next
//    newline with one load of a block, and the decoder widens the last bytes
//    of a line as a whole block. What those bytes hold does not matter.
// 2. Decoder slack. The decoder may store up to DecodeSlack units past those
//    it returns (a block is widened and stored before it is known how many of
//    its units count): a text of n bytes needs n + DecodeSlack units, and one
//    more for its terminator.
// 3. Sentence storage. A sentence of TaxCalculator lies in storage of
//    LEVORANT_RESULT_CAPACITY units that may all be read, as levorant.h
//    promises, so the sentence is copied in blocks that do not stop at its
//    terminator: SentenceReadable units from its start.
//
// Each rule has a test in cli/tests/utf8_test.cpp that fails (under
// AddressSanitizer for the reads) if a fast path takes more than its rule.
#ifndef LEVORANT_CLI_FAST_PATHS_H
#define LEVORANT_CLI_FAST_PATHS_H

#include <cstddef>

#include "levorant.h"
#include "portable/bits.h"

#if defined(__SSE2__) && defined(__GNUC__)
#define LEVORANT_CLI_SSE2 1
#include <emmintrin.h>
#endif

namespace levorant::cli {

// The width of a block: one SSE2 register of bytes, or half of one of units.
inline constexpr std::size_t BlockSize = 16;

inline constexpr std::size_t LinePadding = BlockSize;
inline constexpr std::size_t DecodeSlack = BlockSize;
inline constexpr std::size_t SentenceReadable = LEVORANT_RESULT_CAPACITY;

// The sentence copy's blocks of 16 units fit in the storage at least once.
static_assert(SentenceReadable >= 2 * BlockSize, "the sentence storage is smaller than a block");

}  // namespace levorant::cli

#endif
