// UTF-8 one character at a time: the reader of a sequence that the messages'
// quoting, the JSON writers and the command line's decoder share, and the
// well-formedness check built on it.
#ifndef LEVORANT_FORMATS_UTF8_CHARACTERS_H
#define LEVORANT_FORMATS_UTF8_CHARACTERS_H

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace levorant::formats {

// What an ill-formed sequence or a lone surrogate becomes.
inline constexpr char32_t Replacement = 0xFFFD;

// Reads the one character at s (left > 0 bytes) into c and returns the bytes
// it took: a whole well-formed sequence, or the maximal subpart of an
// ill-formed one (then c is U+FFFD and valid false). Inline, so that a
// decoder's loop keeps it in line.
inline std::size_t ReadUtf8Sequence(const std::uint8_t* s, std::size_t left, char32_t& c,
                                    bool& valid) {
  const std::uint8_t lead = s[0];
  valid = true;
  if (lead < 0x80) {
    c = lead;
    return 1;
  }
  // Length and the allowed range of the second byte (which excludes overlong
  // forms, surrogates and values above U+10FFFF).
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

// Reads the character that starts at utf8[i] (i < size) into c and moves i
// past it. False for an ill-formed sequence (per maximal subpart), which reads
// as U+FFFD. (Messages quote a text with it too.)
bool NextCharacter(std::string_view utf8, std::size_t& i, char32_t& c);

bool IsWellFormedUtf8(std::string_view utf8);

// Writes the code point c (at most U+10FFFF) as UTF-8 at out, which has room
// for 4 bytes, and returns the end of what it wrote.
inline char* PutUtf8(char* out, char32_t c) {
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

// Reads the character of UTF-16 text (char16_t, or a 16-bit wchar_t) at
// text[i] (i < units) and moves i past it: a surrogate pair as its code
// point, a lone surrogate as U+FFFD.
template <typename Unit>
char32_t NextUtf16Character(const Unit* text, std::size_t units, std::size_t& i) {
  const auto unit = static_cast<char32_t>(text[i++]);
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit <= 0xDBFF && i < units) {
    const auto low = static_cast<char32_t>(text[i]);
    if (low >= 0xDC00 && low <= 0xDFFF) {
      ++i;
      return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
  }
  return Replacement;
}

}  // namespace levorant::formats

#endif
