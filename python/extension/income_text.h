// The text of an income as the library reads it: NUL-terminated UTF-16,
// made from the forms Python holds text in. Pure C++: runs without the GIL.
#ifndef LEVORANT_PYTHON_INCOME_TEXT_H
#define LEVORANT_PYTHON_INCOME_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "levorant.h"

namespace levorant_python {

// How the code points of a text are stored.
enum class TextForm : unsigned char {
  Utf8,    // valid UTF-8 (what Python gives for a str without lone surrogates)
  Latin1,  // one byte per code point
  Ucs2,    // two bytes per code point, lone surrogates as they are
  Ucs4,    // four bytes per code point (also a NumPy string array's items)
  Utf16,   // UTF-16 code units, already as the library reads them
};

// A text that someone else holds: `length` elements of its form.
struct TextRef {
  const void* data;
  std::size_t length;
  TextForm form;
};

// The code units that WriteLibraryText may write for `text`, terminator
// included: only a code point beyond the BMP takes two units, and in UTF-8
// it takes four bytes.
inline std::size_t LibraryTextCapacity(const TextRef& text) noexcept {
  return (text.form == TextForm::Ucs4 ? 2 * text.length : text.length) + 1;
}

// The code unit at `index` of `units`, which need not be aligned for its
// type (a NumPy view may hold its text anywhere).
template <typename Unit>
Unit UnitAt(const void* units, std::size_t index) noexcept {
  Unit unit;
  std::memcpy(&unit, static_cast<const unsigned char*>(units) + index * sizeof unit, sizeof unit);
  return unit;
}

// Writes `text` as NUL-terminated UTF-16 to `out`, which holds
// LibraryTextCapacity(text) units: a code point beyond the BMP becomes a
// surrogate pair, a lone surrogate stays the code unit it is. Returns
// false when the text holds a NUL, which would end it early for the
// library.
inline bool WriteLibraryText(const TextRef& text, LevorantChar* out) noexcept {
  std::size_t count = 0;
  auto put = [&](std::uint32_t codePoint) {
    if (codePoint < 0x10000) {
      out[count++] = static_cast<LevorantChar>(codePoint);
    } else if (codePoint <= 0x10FFFF) {
      codePoint -= 0x10000;
      out[count++] = static_cast<LevorantChar>(0xD800 + (codePoint >> 10));
      out[count++] = static_cast<LevorantChar>(0xDC00 + (codePoint & 0x3FF));
    } else {
      out[count++] = 0xFFFD;  // not a code point (a NumPy array may hold any 32 bits)
    }
  };
  bool hasNul = false;
  switch (text.form) {
    case TextForm::Utf8: {
      const auto* bytes = static_cast<const unsigned char*>(text.data);
      for (std::size_t i = 0; i < text.length;) {
        const unsigned lead = bytes[i];
        std::uint32_t codePoint;
        std::size_t size;
        if (lead < 0x80) {
          codePoint = lead;
          size = 1;
        } else if (lead < 0xE0) {
          codePoint = lead & 0x1Fu;
          size = 2;
        } else if (lead < 0xF0) {
          codePoint = lead & 0x0Fu;
          size = 3;
        } else {
          codePoint = lead & 0x07u;
          size = 4;
        }
        for (std::size_t k = 1; k < size && i + k < text.length; ++k) {
          codePoint = (codePoint << 6) | (bytes[i + k] & 0x3Fu);
        }
        hasNul |= codePoint == 0;
        put(codePoint);
        i += size;
      }
      break;
    }
    case TextForm::Latin1: {
      const auto* units = static_cast<const std::uint8_t*>(text.data);
      for (std::size_t i = 0; i < text.length; ++i) {
        hasNul |= units[i] == 0;
        out[count++] = units[i];
      }
      break;
    }
    case TextForm::Ucs2:
    case TextForm::Utf16: {
      for (std::size_t i = 0; i < text.length; ++i) {
        const std::uint16_t unit = UnitAt<std::uint16_t>(text.data, i);
        hasNul |= unit == 0;
        out[count++] = unit;
      }
      break;
    }
    case TextForm::Ucs4: {
      for (std::size_t i = 0; i < text.length; ++i) {
        const std::uint32_t point = UnitAt<std::uint32_t>(text.data, i);
        hasNul |= point == 0;
        put(point);
      }
      break;
    }
  }
  out[count] = 0;
  return !hasNul;
}

}  // namespace levorant_python

#endif
