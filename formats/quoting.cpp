#include "quoting.h"

#include <algorithm>
#include <iterator>

#include "invisible_characters.h"
#include "utf8_characters.h"

namespace levorant::formats {
namespace {

void AppendHex(unsigned value, int digits, std::string& out) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += HexDigit(value >> shift, HexCase::Upper);
}

bool IsInvisible(char32_t c) {
  const CodePointRange* const end = std::end(InvisibleCharacters);
  const CodePointRange* const range = std::lower_bound(
      std::begin(InvisibleCharacters), end, c,
      [](const CodePointRange& entry, char32_t value) { return entry.last < value; });
  return range != end && range->first <= c;
}

// Appends the character (or ill-formed subpart) at text[i] quoted, and moves
// i past it.
void AppendQuotedCharacter(std::string_view text, std::size_t& i, std::string& out) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (byte < 0x80) {
    ++i;
    switch (byte) {
      case '"':
        out += "\\\"";
        return;
      case '\\':
        out += "\\\\";
        return;
      case '\t':
        out += "\\t";
        return;
      case '\n':
        out += "\\n";
        return;
      case '\r':
        out += "\\r";
        return;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          out += "\\x";
          AppendHex(byte, 2, out);
        } else {
          out += static_cast<char>(byte);
        }
        return;
    }
  }
  const std::size_t start = i;
  char32_t c = 0;
  if (!NextCharacter(text, i, c)) {
    for (std::size_t k = start; k < i; ++k) {
      out += "\\x";
      AppendHex(static_cast<unsigned char>(text[k]), 2, out);
    }
  } else if (IsInvisible(c)) {
    out += c > 0xFFFF ? "\\U" : "\\u";
    AppendHex(static_cast<unsigned>(c), c > 0xFFFF ? 8 : 4, out);
  } else {
    out.append(text, start, i - start);
  }
}

// The characters of text, each code point or ill-formed subpart one.
std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  char32_t c = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      NextCharacter(text, i, c);
    }
  }
  return count;
}

}  // namespace

void AppendQuoted(std::string_view text, std::string& out) {
  const std::size_t characters = text.size() > QuotedLimit ? CountCharacters(text) : text.size();
  const bool cut = characters > QuotedLimit;
  out += '"';
  std::size_t i = 0;
  for (std::size_t shown = 0; i < text.size() && !(cut && shown == QuotedStart); ++shown) {
    AppendQuotedCharacter(text, i, out);
  }
  out += '"';
  if (cut) {
    out += "... (";
    out += std::to_string(characters);
    out += " characters)";
  }
}

}  // namespace levorant::formats
