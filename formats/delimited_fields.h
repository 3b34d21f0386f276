// CSV (RFC 4180) and TSV fields as every host writes them: one rule for when
// a CSV field is quoted, the quoting itself, and the escapes of a TSV field.
// A field's text is UTF-8 (char) or UTF-16 (char16_t, or wchar_t where that is
// 16 bits wide); UTF-16 is written as UTF-8.
#ifndef LEVORANT_FORMATS_DELIMITED_FIELDS_H
#define LEVORANT_FORMATS_DELIMITED_FIELDS_H

#include <cstddef>
#include <string_view>

#include "utf8_characters.h"

namespace levorant::formats {

// The value of a code unit: a byte of UTF-8 or a unit of UTF-16.
template <typename Unit>
constexpr char32_t UnitValue(Unit unit) {
  if constexpr (sizeof(Unit) == 1) {
    return static_cast<unsigned char>(unit);
  } else {
    return static_cast<char32_t>(unit);
  }
}

// Whether the control character (C0, DEL or C1) starts at text[i]. In UTF-8
// a C1 control is the two bytes C2 80 to C2 9F.
template <typename Unit>
constexpr bool IsControlAt(const Unit* text, std::size_t units, std::size_t i) {
  const char32_t c = UnitValue(text[i]);
  if (c < 0x20 || c == 0x7F) return true;
  if constexpr (sizeof(Unit) == 1) {
    return c == 0xC2 && i + 1 < units && (UnitValue(text[i + 1]) & 0xE0) == 0x80;
  } else {
    return c >= 0x80 && c <= 0x9F;
  }
}

// The rule for every CSV field that a host writes: quoted when it holds a
// quote, a comma or a control character (line breaks among them), or
// begins or ends with a space or a tab, which some readers would trim. An
// empty field is not quoted.
template <typename Unit>
bool CsvNeedsQuotes(const Unit* text, std::size_t units) {
  if (units == 0) return false;
  const auto blank = [](char32_t c) { return c == ' ' || c == '\t'; };
  if (blank(UnitValue(text[0])) || blank(UnitValue(text[units - 1]))) return true;
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t c = UnitValue(text[i]);
    if (c == '"' || c == ',' || IsControlAt(text, units, i)) return true;
  }
  return false;
}

// Appends the character of UTF-16 text at text[i] (i < units) as UTF-8 and
// moves i past it: a surrogate pair as its code point, a lone surrogate as
// U+FFFD. Sink: anything with Append of a char and of a std::string_view.
template <typename Unit, typename Sink>
void AppendUtf16Character(const Unit* text, std::size_t units, std::size_t& i, Sink& out) {
  char bytes[4];
  const char32_t c = NextUtf16Character(text, units, i);
  out.Append(std::string_view(bytes, static_cast<std::size_t>(PutUtf8(bytes, c) - bytes)));
}

// Appends the text in double quotes, each quote doubled.
template <typename Unit, typename Sink>
void AppendCsvQuoted(const Unit* text, std::size_t units, Sink& out) {
  out.Append('"');
  if constexpr (sizeof(Unit) == 1) {
    const std::string_view value(text, units);
    for (std::size_t start = 0;;) {
      const std::size_t quote = value.find('"', start);
      if (quote == std::string_view::npos) {
        out.Append(value.substr(start));
        break;
      }
      out.Append(value.substr(start, quote + 1 - start));
      out.Append('"');
      start = quote + 1;
    }
  } else {
    for (std::size_t i = 0; i < units;) {
      const char32_t c = UnitValue(text[i]);
      if (c >= 0x80) {
        AppendUtf16Character(text, units, i, out);
        continue;
      }
      if (c == '"') out.Append('"');
      out.Append(static_cast<char>(c));
      ++i;
    }
  }
  out.Append('"');
}

// Appends one CSV field, quoted as CsvNeedsQuotes says.
template <typename Unit, typename Sink>
void AppendCsvField(const Unit* text, std::size_t units, Sink& out) {
  if (CsvNeedsQuotes(text, units)) return AppendCsvQuoted(text, units, out);
  if constexpr (sizeof(Unit) == 1) {
    out.Append(std::string_view(text, units));
  } else {
    for (std::size_t i = 0; i < units;) {
      if (UnitValue(text[i]) >= 0x80) {
        AppendUtf16Character(text, units, i, out);
      } else {
        out.Append(static_cast<char>(text[i++]));
      }
    }
  }
}

// Appends one TSV field: a TSV field cannot hold a tab or a line break, so
// each tab, line feed and carriage return is written as \t, \n or \r.
// Returns whether there was one.
template <typename Unit, typename Sink>
bool AppendTsvField(const Unit* text, std::size_t units, Sink& out) {
  bool escaped = false;
  std::size_t i = 0;
  if constexpr (sizeof(Unit) == 1) {
    std::size_t start = 0;
    for (; i < units; ++i) {
      const char c = text[i];
      if (c != '\t' && c != '\n' && c != '\r') continue;
      out.Append(std::string_view(text + start, i - start));
      out.Append(c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r");
      start = i + 1;
      escaped = true;
    }
    out.Append(std::string_view(text + start, units - start));
  } else {
    while (i < units) {
      const char32_t c = UnitValue(text[i]);
      if (c >= 0x80) {
        AppendUtf16Character(text, units, i, out);
        continue;
      }
      ++i;
      if (c == '\t' || c == '\n' || c == '\r') {
        out.Append(c == '\t' ? "\\t" : c == '\n' ? "\\n" : "\\r");
        escaped = true;
      } else {
        out.Append(static_cast<char>(c));
      }
    }
  }
  return escaped;
}

}  // namespace levorant::formats

#endif
