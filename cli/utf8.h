// UTF-8 <-> UTF-16 conversion for the command-line host.
//
// Runs of ASCII, which is nearly all a batch of incomes is, take a fast path
// that converts several code units at a time; everything else goes through
// a careful one-character decoder or encoder.
#ifndef LEVORANT_CLI_UTF8_H
#define LEVORANT_CLI_UTF8_H

#include <cstddef>
#include <string>
#include <string_view>

#include "levorant.h"
#include "simd.h"

namespace levorant::cli {

using Utf16String = std::basic_string<LevorantChar>;

// How many code units the decoder may store past the ones it returns, and
// how many bytes DecodeUtf8Padded may read past the end of its input.
inline constexpr std::size_t Utf8BlockSlack = 16;

// Decodes UTF-8 into out, which has room for utf8.size() + Utf8BlockSlack
// units, and returns the number of units decoded (no terminator). Each
// ill-formed sequence (per maximal subpart) becomes U+FFFD; code points
// above U+FFFF become surrogate pairs.
std::size_t DecodeUtf8(std::string_view utf8, LevorantChar* out);

// The same for input followed by at least Utf8BlockSlack readable bytes,
// which it may read (and ignore): whole blocks, also for the last bytes.
inline std::size_t DecodeUtf8Padded(std::string_view utf8, LevorantChar* out);

// DecodeUtf8Padded past its inline case.
std::size_t DecodeUtf8PaddedBlocks(std::string_view utf8, LevorantChar* out);

// Reads the character that starts at utf8[i] (i < size) into c and moves i
// past it. False for an ill-formed sequence (per maximal subpart), which
// reads as U+FFFD.
bool NextCharacter(std::string_view utf8, std::size_t& i, char32_t& c);

// Decodes UTF-8 into a new string.
Utf16String Utf8ToUtf16(std::string_view utf8);

// The number of bytes Utf16ToUtf8 needs at most for count code units.
inline constexpr std::size_t Utf8Room(std::size_t count) { return 3 * count; }

// Encodes count UTF-16 units at text as UTF-8 at out (room for
// Utf8Room(count) bytes); a lone surrogate becomes U+FFFD. Returns the end
// of what it wrote.
char* EncodeUtf8(const LevorantChar* text, std::size_t count, char* out);

// Copies the ASCII characters at the start of the NUL-terminated text to out
// as bytes, at most `room` of them, and returns how many it copied; it stops
// at the terminator and at the first other character. The text lies in
// `readable` units that may all be read (the terminator among them), and it
// reads them in blocks, not stopping at the terminator: a sentence of the
// library has LEVORANT_RESULT_CAPACITY of them. It may store bytes past
// those it counts, but never more than `room` bytes.
std::size_t CopyAsciiPrefix(const LevorantChar* text, std::size_t readable, char* out,
                            std::size_t room);

// Encodes one character that starts at text (not the terminator) as UTF-8 at
// out (room for 4 bytes): a surrogate pair as one code point, a lone
// surrogate as U+FFFD. Sets the units taken and returns the end written.
char* EncodeUtf8Character(const LevorantChar* text, std::size_t& taken, char* out);

// Encodes NUL-terminated UTF-16 into a new string.
std::string Utf16ToUtf8(const LevorantChar* utf16);

inline std::size_t DecodeUtf8Padded(std::string_view utf8, LevorantChar* out) {
#if defined(LEVORANT_CLI_SSE2)
  // Most incomes: up to 16 bytes of ASCII, widened in one block.
  if (utf8.size() <= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(utf8.data()));
    const auto high = static_cast<unsigned>(_mm_movemask_epi8(block)) & ((1u << utf8.size()) - 1);
    if (high == 0) {
      const __m128i zero = _mm_setzero_si128();
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
      return utf8.size();
    }
  }
#endif
  return DecodeUtf8PaddedBlocks(utf8, out);
}

}  // namespace levorant::cli

#endif
