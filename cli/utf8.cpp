#include "utf8.h"

#include <cstdint>

namespace levorant::cli {
namespace {

constexpr char32_t Replacement = 0xFFFD;

void AppendUtf16(Utf16String& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<LevorantChar>(c));
  } else {
    c -= 0x10000;
    out.push_back(static_cast<LevorantChar>(0xD800 + (c >> 10)));
    out.push_back(static_cast<LevorantChar>(0xDC00 + (c & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

Utf16String Utf8ToUtf16(std::string_view utf8) {
  Utf16String out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (which excludes
    // overlong forms, surrogates and values above U+10FFFF).
    std::size_t length = 0;
    std::uint8_t low = 0x80, high = 0xBF;
    char32_t c = 0;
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
      AppendUtf16(out, Replacement);
      ++i;
      continue;
    }
    std::size_t taken = 1;
    for (; taken < length && i + taken < utf8.size(); ++taken) {
      const auto next = static_cast<std::uint8_t>(utf8[i + taken]);
      if (next < low || next > high) break;
      c = (c << 6) | (next & 0x3F);
      low = 0x80, high = 0xBF;
    }
    AppendUtf16(out, taken == length ? c : Replacement);
    i += taken;
  }
  return out;
}

std::string Utf16ToUtf8(const LevorantChar* utf16) {
  std::string out;
  for (const LevorantChar* p = utf16; *p != 0; ++p) {
    const char32_t unit = static_cast<char16_t>(*p);
    if (unit >= 0xD800 && unit <= 0xDBFF && static_cast<char16_t>(p[1]) >= 0xDC00 &&
        static_cast<char16_t>(p[1]) <= 0xDFFF) {
      const char32_t low = static_cast<char16_t>(*++p);
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, Replacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

}  // namespace levorant::cli
