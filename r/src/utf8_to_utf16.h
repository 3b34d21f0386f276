// An income text as the library reads it: R's UTF-8 (what
// translateCharUTF8 gives for a text in any declared encoding) written as
// NUL-terminated UTF-16.
#ifndef LEVORANT_R_UTF8_TO_UTF16_H
#define LEVORANT_R_UTF8_TO_UTF16_H

#include "floating_point_rules.h"
// The rules come first.
#include <cstddef>
#include <cstdint>

#include "levorant.h"

namespace levorant_r {

// The UTF-16 units that WriteUtf16 may write for `length` bytes of UTF-8,
// terminator included: no sequence of bytes gives more units than bytes.
constexpr std::size_t Utf16Capacity(std::size_t length) noexcept { return length + 1; }

// Writes the UTF-8 text `bytes` (`length` bytes) to `out`, which holds
// Utf16Capacity(length) units, as UTF-16 with a terminator: a code point
// beyond the BMP as a surrogate pair, and each byte that does not start a
// well-formed sequence (R keeps a text's bytes as they were declared, so a
// text may hold any) as U+FFFD. Only ASCII takes part in a number, so the
// replacement never changes an estimate.
inline void WriteUtf16(const unsigned char* bytes, std::size_t length, LevorantChar* out) noexcept {
  constexpr LevorantChar Replacement = 0xFFFD;
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < length) {
    const unsigned lead = bytes[i];
    if (lead < 0x80) {
      out[count++] = static_cast<LevorantChar>(lead);
      ++i;
      continue;
    }
    std::size_t size = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t least = 0;  // the least code point of that size: shorter is overlong
    if (lead >= 0xC2 && lead <= 0xDF) {
      size = 2;
      codePoint = lead & 0x1Fu;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      size = 3;
      codePoint = lead & 0x0Fu;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      size = 4;
      codePoint = lead & 0x07u;
      least = 0x10000;
    }
    bool wellFormed = size != 0 && length - i >= size;
    for (std::size_t k = 1; wellFormed && k < size; ++k) {
      const unsigned next = bytes[i + k];
      wellFormed = (next & 0xC0u) == 0x80u;
      codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    wellFormed = wellFormed && codePoint >= least && codePoint <= 0x10FFFF &&
                 (codePoint < 0xD800 || codePoint > 0xDFFF);
    if (!wellFormed) {
      out[count++] = Replacement;
      ++i;
      continue;
    }
    if (codePoint < 0x10000) {
      out[count++] = static_cast<LevorantChar>(codePoint);
    } else {
      codePoint -= 0x10000;
      out[count++] = static_cast<LevorantChar>(0xD800 + (codePoint >> 10));
      out[count++] = static_cast<LevorantChar>(0xDC00 + (codePoint & 0x3FF));
    }
    i += size;
  }
  out[count] = 0;
}

}  // namespace levorant_r

#endif
