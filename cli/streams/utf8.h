// UTF-8 in both directions: the incomes decoded to the UTF-16 that
// TaxCalculator takes, and UTF-16 (the sentences, the income texts of the
// records) encoded back; ASCII a block at a time where fast_paths.h allows.
// One character at a time, and U+FFFD for what is ill-formed, come from
// formats/utf8_characters.h.
#ifndef LEVORANT_CLI_UTF8_H
#define LEVORANT_CLI_UTF8_H

#include <cstddef>
#include <string_view>

#include "levorant.h"
#include "streams/fast_paths.h"

namespace levorant::cli {

// UTF-8 to UTF-16 ------------------------------------------------------------

// Decodes UTF-8 into out, which has room for utf8.size() + DecodeSlack units,
// and returns the number of units decoded (no terminator). Each ill-formed
// sequence (per maximal subpart) becomes U+FFFD; code points above U+FFFF
// become surrogate pairs.
std::size_t DecodeUtf8(std::string_view utf8, LevorantChar* out);

// The same for input followed by LinePadding readable bytes (a line of
// LineReader), which it may read and ignore: whole blocks, also at the end.
inline std::size_t DecodeUtf8Padded(std::string_view utf8, LevorantChar* out);

// DecodeUtf8Padded past its inline case.
std::size_t DecodeUtf8PaddedBlocks(std::string_view utf8, LevorantChar* out);

// UTF-16 to UTF-8 ------------------------------------------------------------

// Unit i of a UTF-16 text (LevorantChar is wchar_t on Windows).
inline char16_t UnitAt(const LevorantChar* text, std::size_t i) {
  return static_cast<char16_t>(text[i]);
}

// The number of bytes EncodeUtf8 needs at most for count code units.
inline constexpr std::size_t Utf8Room(std::size_t count) { return 3 * count; }

// Encodes count UTF-16 units at text as UTF-8 at out (room for
// Utf8Room(count) bytes); a lone surrogate becomes U+FFFD. Returns the end of
// what it wrote.
char* EncodeUtf8(const LevorantChar* text, std::size_t count, char* out);

// Encodes one character that starts at text (not the terminator; text[1] may
// be read) as UTF-8 at out (room for 4 bytes): a surrogate pair as one code
// point, a lone surrogate as U+FFFD. Sets the units taken; returns the end.
char* EncodeUtf8Character(const LevorantChar* text, std::size_t& taken, char* out);

// CopyAsciiPrefix one unit at a time, from text[i] up to index `end` at the
// most; returns where it stopped.
std::size_t CopyAsciiUnits(const LevorantChar* text, char* out, std::size_t i, std::size_t end);

// Copies the ASCII characters at the start of the NUL-terminated text to out
// as bytes, at most `room` of them, and returns how many it copied; it stops
// at the terminator and at the first other character. The text lies in
// `readable` units that may all be read (the terminator among them), and it
// reads them in blocks, not stopping at the terminator. It may store bytes
// past those it counts, but never more than `room` bytes. Inline, so that a
// caller's constant limits fold into its loops.
inline std::size_t CopyAsciiPrefix(const LevorantChar* text, std::size_t readable, char* out,
                                   std::size_t room);

inline std::size_t DecodeUtf8Padded(std::string_view utf8, LevorantChar* out) {
#if defined(LEVORANT_CLI_SSE2)
  // Most incomes: one block of ASCII, widened at once.
  if (utf8.size() <= BlockSize) {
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

inline std::size_t CopyAsciiPrefix(const LevorantChar* text, std::size_t readable, char* out,
                                   std::size_t room) {
  std::size_t i = 0;
#if defined(LEVORANT_CLI_SSE2)
  // Blocks of 16 units (32 bytes), as long as a block stays within the
  // readable units and the room; units past the terminator are not used.
  // Saturated to bytes, a unit stays itself if it is below 0x100 and becomes
  // 0xFF (up to 0x7FFF) or 0 (from 0x8000): so a byte is in 1..0x7F,
  // positive as a signed byte, exactly for an ASCII unit other than the
  // terminator. Returns a bit per unit, set for those.
  const __m128i zero = _mm_setzero_si128();
  const auto copy_block = [&](std::size_t at) {
    const __m128i bytes =
        _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 8)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), bytes);
    return _mm_cmpgt_epi8(bytes, zero);
  };
  const auto first_other = [](__m128i ascii) {
    return static_cast<std::size_t>(
        levorant::portable::CountTrailingZeros32(~static_cast<unsigned>(_mm_movemask_epi8(ascii))));
  };
  const auto all_ascii = [](__m128i ascii) { return _mm_movemask_epi8(ascii) == 0xFFFF; };
  // One step of 32 units: true, with `stop` set, when the ASCII run ends in it.
  std::size_t stop = 0;
  const auto ends_in = [&](std::size_t at) {
    const __m128i low = copy_block(at), high = copy_block(at + 16);
    if (all_ascii(_mm_and_si128(low, high))) return false;
    stop = all_ascii(low) ? at + 16 + first_other(high) : at + first_other(low);
    return true;
  };
  const std::size_t end = readable < room ? readable : room;
  // A sentence of up to 128 units, the common case: four steps without a
  // limit to check.
  constexpr std::size_t Short = 128;
  if (end >= Short) {
    for (; i < Short; i += 32) {
      if (ends_in(i)) return stop;
    }
  }
  for (; i + 32 <= end; i += 32) {
    if (ends_in(i)) return stop;
  }
  if (i + 16 <= end) {
    const __m128i ascii = copy_block(i);
    if (!all_ascii(ascii)) return i + first_other(ascii);
    i += 16;
  }
#else
  static_cast<void>(readable);
#endif
  // The rest one unit at a time: it stops at the terminator at the latest.
  return CopyAsciiUnits(text, out, i, room);
}

}  // namespace levorant::cli

#endif
