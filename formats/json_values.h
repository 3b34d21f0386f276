// JSON (RFC 8259) strings and amounts as every host writes them: a string
// from UTF-8 or UTF-16 text, always valid UTF-8, and an amount from the text
// "%.2f" gives it, as a number that every JSON reader of doubles reads as that
// amount.
#ifndef LEVORANT_FORMATS_JSON_VALUES_H
#define LEVORANT_FORMATS_JSON_VALUES_H

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "quoting.h"
#include "utf8_characters.h"

namespace levorant::formats {

// Whether JSON output writes the character (below U+00A0) as an escape: a
// quote, a backslash, a C0 or C1 control or DEL (AppendJsonEscape).
constexpr bool JsonEscapes(char32_t c) {
  return c == '"' || c == '\\' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Appends text as a JSON string, in quotes: the characters of JsonEscapes as
// escapes, other characters as UTF-8. UTF-8 text (char) that is not well
// formed has each ill-formed sequence (per maximal subpart) written as
// U+FFFD; UTF-16 text (char16_t, or a 16-bit wchar_t) each lone surrogate.
// Returns whether anything was so replaced. Sink: anything with Append of a
// char and of a std::string_view.
template <typename Unit, typename Sink>
bool AppendJsonString(const Unit* text, std::size_t units, Sink& out) {
  bool replaced = false;
  out.Append('"');
  if constexpr (sizeof(Unit) == 1) {
    const std::string_view utf8(text, units);
    std::size_t i = 0, run = 0;  // a run of bytes that are written as they are
    const auto flush = [&] {
      if (i > run) out.Append(utf8.substr(run, i - run));
    };
    while (i < units) {
      const auto byte = static_cast<unsigned char>(text[i]);
      if (byte < 0x80) {
        if (!JsonEscapes(byte)) {
          ++i;
          continue;
        }
        flush();
        AppendJsonEscape(byte, out);
        run = ++i;
        continue;
      }
      const std::size_t start = i;
      char32_t c = 0;
      const bool valid = NextCharacter(utf8, i, c);
      if (valid && !JsonEscapes(c)) continue;  // kept in the run
      const std::size_t next = i;
      i = start;
      flush();
      if (valid) {
        AppendJsonEscape(c, out);  // a C1 control
      } else {
        out.Append("\xEF\xBF\xBD");  // U+FFFD
        replaced = true;
      }
      run = i = next;
    }
    flush();
  } else {
    for (std::size_t i = 0; i < units;) {
      const auto unit = static_cast<char32_t>(text[i]);
      if (unit < 0xA0) {
        ++i;
        if (JsonEscapes(unit)) {
          AppendJsonEscape(unit, out);
        } else {
          out.Append(static_cast<char>(unit));
        }
        continue;
      }
      const char32_t c = NextUtf16Character(text, units, i);
      if (c == Replacement && unit != Replacement) replaced = true;
      char bytes[4];
      out.Append(std::string_view(bytes, static_cast<std::size_t>(PutUtf8(bytes, c) - bytes)));
    }
  }
  out.Append('"');
  return replaced;
}

// Room enough for the JSON of an amount whose "%.2f" text has `size` bytes.
constexpr std::size_t JsonAmountRoom(std::size_t size) {
  return std::max<std::size_t>(size + 3, 6);
}

// Writes an amount, given as the text "%.2f" writes for a float ("22000.00",
// "-0.00", "inf", "-inf", "nan"), as a JSON number at out (room for
// JsonAmountRoom(amount.size()) bytes) and returns the end of it:
// - an amount below 2^63 in magnitude as it is;
// - one of 2^63 or more as its exact digits with an exponent
//   ("1.00000002004087734272e20" for 1e20 as a float), which a reader that
//   would take the digits before the point as a 64-bit integer (pandas 1.5
//   fails on 2^64 or more, and on less than -2^63) reads as a number too,
//   and every correctly rounded reader as that float exactly;
// - an infinity as 1e999 or -1e999: JSON has no infinity, its grammar
//   allows an exponent of any size, and a reader of doubles takes this one as
//   the infinity of its sign (pandas, DuckDB, Python's json, SQLite) or as
//   the largest double (jq 1.6, which prints every infinity so);
// - a NaN (which no estimate has) as null.
char* WriteJsonAmount(std::string_view amount, char* out) noexcept;

// WriteJsonAmount to a sink (see AppendJsonString).
template <typename Sink>
void AppendJsonAmount(std::string_view amount, Sink& out) {
  // A float's "%.2f" text has at most 43 bytes.
  constexpr std::size_t Longest = 64;
  if (amount.size() > Longest) return out.Append(amount);
  char text[JsonAmountRoom(Longest)];
  out.Append(
      std::string_view(text, static_cast<std::size_t>(WriteJsonAmount(amount, text) - text)));
}

}  // namespace levorant::formats

#endif
