/*
 * Converts text between UTF-8 and UTF-16. Both decoders share one template, which widens ASCII a
 * block at a time where SSE2 is compiled in and leaves each other character to
 * formats::ReadUtf8Sequence; they differ only in whether a block may read past the end of the
 * input. Encoding goes unit by unit. The caller sizes the output beforehand, since the decoding
 * and encoding loops do not check for room.
 */
#include "streams/utf8.h"

#include <cstdint>

#include "formats/utf8_characters.h"

namespace levorant::cli {
namespace {

LevorantChar* PutUtf16(LevorantChar* out, char32_t c) {
  if (c < 0x10000) {
    *out++ = static_cast<LevorantChar>(c);
  } else {
    // What is left fits in 20 bits, ten for each surrogate: U+1F600 leaves 0xF600, which gives
    // 0xD800 + 0x3D and 0xDC00 + 0x200.
    c -= 0x10000;
    *out++ = static_cast<LevorantChar>(0xD800 + (c >> 10));
    *out++ = static_cast<LevorantChar>(0xDC00 + (c & 0x3FF));
  }
  return out;
}

// Decodes the one character at s (left > 0 bytes) into out and returns the
// bytes it took.
std::size_t DecodeSequence(const std::uint8_t* s, std::size_t left, LevorantChar*& out) {
  char32_t c = 0;
  bool valid = false;
  const std::size_t taken = formats::ReadUtf8Sequence(s, left, c, valid);
  out = PutUtf16(out, c);
  return taken;
}

// Decodes with blocks: anywhere when the input is padded, else while a whole
// block is left.
template <bool Padded>
std::size_t Decode(std::string_view utf8, LevorantChar* out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t size = utf8.size();
  LevorantChar* const start = out;
  std::size_t i = 0;
  while (i < size) {
#if defined(LEVORANT_CLI_SSE2)
    const std::size_t left = size - i;
    if (Padded || left >= BlockSize) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
      auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
      // Drops the bits of padding bytes, which must not count as input: with 3 bytes left the mask
      // is binary 111.
      if (left < BlockSize) high &= (1u << left) - 1;
      const __m128i zero = _mm_setzero_si128();
      // The whole block is stored before its ASCII run is known. Units past the run are
      // overwritten later or lie beyond the returned count, so out needs room past the text.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
      if (high == 0) {
        const std::size_t taken = left < BlockSize ? left : BlockSize;
        i += taken, out += taken;
        continue;
      }
      const auto ascii = static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(high));
      i += ascii, out += ascii;
    }
#endif
    // Takes ASCII too when no block was read: without SSE2, or in the tail of unpadded input.
    i += DecodeSequence(s + i, size - i, out);
  }
  return static_cast<std::size_t>(out - start);
}

using formats::PutUtf8;

}  // namespace

std::size_t DecodeUtf8(std::string_view utf8, LevorantChar* out) {
  return Decode<false>(utf8, out);
}

std::size_t DecodeUtf8PaddedBlocks(std::string_view utf8, LevorantChar* out) {
  return Decode<true>(utf8, out);
}

// UTF-16 to UTF-8 ------------------------------------------------------------

char* EncodeUtf8Character(const LevorantChar* text, std::size_t& taken, char* out) {
  const char32_t unit = UnitAt(text, 0);
  taken = 1;
  // The second unit is read only after a high surrogate. D83D DE00 gives 0x10000 + (0x3D << 10) +
  // 0x200 = 0x1F600.
  if (unit >= 0xD800 && unit <= 0xDBFF && UnitAt(text, 1) >= 0xDC00 && UnitAt(text, 1) <= 0xDFFF) {
    taken = 2;
    return PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (UnitAt(text, 1) - 0xDC00u));
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return PutUtf8(out, formats::Replacement);
  return PutUtf8(out, unit);
}

char* EncodeUtf8(const LevorantChar* text, std::size_t count, char* out) {
  std::size_t i = 0;
  while (i < count) {
    if (UnitAt(text, i) < 0x80) {
      *out++ = static_cast<char>(text[i++]);
      continue;
    }
    // A high surrogate as the last unit is lone: it has no partner to read.
    if (i + 1 == count && UnitAt(text, i) >= 0xD800 && UnitAt(text, i) <= 0xDFFF) {
      out = PutUtf8(out, formats::Replacement);
      break;
    }
    std::size_t taken = 0;
    out = EncodeUtf8Character(text + i, taken, out);
    i += taken;
  }
  return out;
}

std::size_t CopyAsciiUnits(const LevorantChar* text, char* out, std::size_t i, std::size_t end) {
  for (; i < end; ++i) {
    const char16_t unit = UnitAt(text, i);
    // A NUL ends the run uncopied.
    if (unit == 0 || unit >= 0x80) break;
    out[i] = static_cast<char>(unit);
  }
  return i;
}

}  // namespace levorant::cli
