// Quoting: a text shown in a message so that none of its characters can act
// on the terminal, the escape of a character in a JSON string, and the
// hexadecimal digits of every escape that a host writes.
#ifndef LEVORANT_FORMATS_QUOTING_H
#define LEVORANT_FORMATS_QUOTING_H

#include <cstddef>
#include <string>
#include <string_view>

namespace levorant::formats {

// The case of an escape's hexadecimal letters: messages write them in upper
// case (\x1B, \u200B), JSON strings in lower case (\u001b).
enum class HexCase { Lower, Upper };

// The hexadecimal digit of value's low four bits.
inline char HexDigit(unsigned value, HexCase letters) {
  constexpr char HexDigits[] = "0123456789abcdef0123456789ABCDEF";
  return HexDigits[(value & 0xF) + (letters == HexCase::Upper ? 16 : 0)];
}

// Appends the JSON escape (RFC 8259) of a character below U+00A0 that a JSON
// string does not hold as it is (a quote, a backslash, a C0 or C1 control or
// DEL): \" \\ \b \f \n \r \t, else \u00xx. Sink: anything with Append of a
// char and of a std::string_view (the command line's OutputBuffer, a string's adapter).
template <typename Sink>
void AppendJsonEscape(unsigned c, Sink& out) {
  switch (c) {
    case '"':
      out.Append("\\\"");
      return;
    case '\\':
      out.Append("\\\\");
      return;
    case '\b':
      out.Append("\\b");
      return;
    case '\f':
      out.Append("\\f");
      return;
    case '\n':
      out.Append("\\n");
      return;
    case '\r':
      out.Append("\\r");
      return;
    case '\t':
      out.Append("\\t");
      return;
    default: {
      const char escape[] = {
          '\\', 'u', '0', '0', HexDigit(c >> 4, HexCase::Lower), HexDigit(c, HexCase::Lower)};
      out.Append(std::string_view(escape, sizeof escape));
    }
  }
}

// A message shows at most this many characters of a text; a longer text shows
// its first QuotedStart characters and how many it has.
inline constexpr std::size_t QuotedLimit = 80;
inline constexpr std::size_t QuotedStart = 64;

// Appends text (UTF-8, possibly ill-formed) to out in double quotes, so that
// no character of it can move the cursor, change the terminal, hide or
// reorder what follows: a quote and a backslash are escaped with a backslash;
// tab, line feed and carriage return are \t, \n and \r; other C0 controls,
// DEL and every byte that is not part of a well-formed sequence are \xHH;
// the C1 controls, the format characters (Cf), the spaces but U+0020 (Zs) and
// U+2028 and U+2029 are \uXXXX (\UXXXXXXXX above U+FFFF). Other characters are
// kept. A text of more than QuotedLimit characters (a character per code
// point or ill-formed subpart) is cut: "start..." (N characters).
void AppendQuoted(std::string_view text, std::string& out);

}  // namespace levorant::formats

#endif
