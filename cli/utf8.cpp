#include "utf8.h"

#include <cstdint>

#include "simd.h"

namespace levorant::cli {
namespace {

constexpr char32_t Replacement = 0xFFFD;

char16_t Unit(const LevorantChar* text, std::size_t i) { return static_cast<char16_t>(text[i]); }

LevorantChar* PutUtf16(LevorantChar* out, char32_t c) {
  if (c < 0x10000) {
    *out++ = static_cast<LevorantChar>(c);
  } else {
    c -= 0x10000;
    *out++ = static_cast<LevorantChar>(0xD800 + (c >> 10));
    *out++ = static_cast<LevorantChar>(0xDC00 + (c & 0x3FF));
  }
  return out;
}

char* PutUtf8(char* out, char32_t c) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Reads the one character at s (left > 0 bytes) into c and returns the
// bytes it took: a whole well-formed sequence, or the maximal subpart of an
// ill-formed one (then c is U+FFFD and valid false).
std::size_t ReadSequence(const std::uint8_t* s, std::size_t left, char32_t& c, bool& valid) {
  const std::uint8_t lead = s[0];
  valid = true;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  // Length and the allowed range of the second byte (which excludes
  // overlong forms, surrogates and values above U+10FFFF).
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    c = Replacement, valid = false;
    return 1;
  }
  std::size_t taken = 1;
  for (; taken < length && taken < left; ++taken) {
    const std::uint8_t next = s[taken];
    if (next < low || next > high) break;
    c = (c << 6) | (next & 0x3F);
    low = 0x80, high = 0xBF;
  }
  if (taken != length) c = Replacement, valid = false;
  return taken;
}

// Decodes the one character at s (left > 0 bytes) into out and returns the
// bytes it took.
std::size_t DecodeSequence(const std::uint8_t* s, std::size_t left, LevorantChar*& out) {
  char32_t c = 0;
  bool valid = false;
  const std::size_t taken = ReadSequence(s, left, c, valid);
  out = PutUtf16(out, c);
  return taken;
}

#if defined(LEVORANT_CLI_SSE2)
// Widens the 16 bytes of block to 16 UTF-16 units at out.
void StoreWidened(__m128i block, LevorantChar* out) {
  const __m128i zero = _mm_setzero_si128();
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(block, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(block, zero));
}

__m128i LoadBlock(const std::uint8_t* s) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
}
#endif

// Decodes with blocks of 16 bytes: anywhere when the input is padded,
// else while 16 bytes are left.
template <bool Padded>
std::size_t Decode(std::string_view utf8, LevorantChar* out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(utf8.data());
  const std::size_t size = utf8.size();
  LevorantChar* const start = out;
  std::size_t i = 0;
  while (i < size) {
#if defined(LEVORANT_CLI_SSE2)
    const std::size_t left = size - i;
    if (Padded || left >= 16) {
      const __m128i block = LoadBlock(s + i);
      auto high = static_cast<unsigned>(_mm_movemask_epi8(block));
      if (left < 16) high &= (1u << left) - 1;
      StoreWidened(block, out);
      if (high == 0) {
        const std::size_t taken = left < 16 ? left : 16;
        i += taken, out += taken;
        continue;
      }
      const auto ascii = static_cast<std::size_t>(__builtin_ctz(high));
      i += ascii, out += ascii;
    }
#endif
    i += DecodeSequence(s + i, size - i, out);
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace

std::size_t DecodeUtf8(std::string_view utf8, LevorantChar* out) { return Decode<false>(utf8, out); }

std::size_t DecodeUtf8PaddedBlocks(std::string_view utf8, LevorantChar* out) {
  return Decode<true>(utf8, out);
}

bool NextCharacter(std::string_view utf8, std::size_t& i, char32_t& c) {
  bool valid = false;
  i += ReadSequence(reinterpret_cast<const std::uint8_t*>(utf8.data()) + i, utf8.size() - i, c, valid);
  return valid;
}

Utf16String Utf8ToUtf16(std::string_view utf8) {
  Utf16String out(utf8.size() + Utf8BlockSlack, LevorantChar{0});
  out.resize(DecodeUtf8(utf8, out.data()));
  return out;
}

char* EncodeUtf8Character(const LevorantChar* text, std::size_t& taken, char* out) {
  const char32_t unit = Unit(text, 0);
  taken = 1;
  if (unit >= 0xD800 && unit <= 0xDBFF && Unit(text, 1) >= 0xDC00 && Unit(text, 1) <= 0xDFFF) {
    taken = 2;
    return PutUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (Unit(text, 1) - 0xDC00u));
  }
  if (unit >= 0xD800 && unit <= 0xDFFF) return PutUtf8(out, Replacement);
  return PutUtf8(out, unit);
}

char* EncodeUtf8(const LevorantChar* text, std::size_t count, char* out) {
  std::size_t i = 0;
  while (i < count) {
    if (Unit(text, i) < 0x80) {
      *out++ = static_cast<char>(text[i++]);
      continue;
    }
    // A high surrogate as the last unit is lone: it has no partner to read.
    if (i + 1 == count && Unit(text, i) >= 0xD800 && Unit(text, i) <= 0xDFFF) {
      out = PutUtf8(out, Replacement);
      break;
    }
    std::size_t taken = 0;
    out = EncodeUtf8Character(text + i, taken, out);
    i += taken;
  }
  return out;
}

namespace {

// Copies ASCII units one at a time from text[i] up to index `end` (at most);
// returns where it stopped.
std::size_t CopyAsciiUnits(const LevorantChar* text, char* out, std::size_t i, std::size_t end) {
  for (; i < end; ++i) {
    const char16_t unit = Unit(text, i);
    if (unit == 0 || unit >= 0x80) break;
    out[i] = static_cast<char>(unit);
  }
  return i;
}

}  // namespace

std::size_t CopyAsciiPrefix(const LevorantChar* text, std::size_t readable, char* out,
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
    return static_cast<std::size_t>(__builtin_ctz(~static_cast<unsigned>(_mm_movemask_epi8(ascii))));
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

std::string Utf16ToUtf8(const LevorantChar* utf16) {
  std::size_t count = 0;
  while (utf16[count] != 0) ++count;
  std::string out(Utf8Room(count), '\0');
  out.resize(static_cast<std::size_t>(EncodeUtf8(utf16, count, out.data()) - out.data()));
  return out;
}

}  // namespace levorant::cli
