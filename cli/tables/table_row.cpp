/*
 * Turns a field's raw text into its value, copying only when something must be removed or
 * replaced. Text without a doubled quote or a backslash comes back as a view of the input;
 * otherwise the value is built in the caller's scratch string, and the view lasts only until
 * scratch next changes.
 */
#include "tables/table_row.h"

#include "formats/utf8_characters.h"

namespace levorant::cli {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

long JsonHex4(const char* p) {
  long value = 0;
  for (int i = 0; i < 4; ++i) {
    const int digit = HexValue(p[i]);
    // No clash with a real value: four digits give 0 to 0xFFFF.
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

namespace {

// The value of a JSON string's text (valid, as the JSON Lines reader took it).
void DecodeJsonString(std::string_view text, std::string& out) {
  // The text must not itself be a view into out, which is emptied here before the text is read.
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c != '\\') {
      const std::size_t next = text.find('\\', i);
      const std::size_t stop = next == std::string_view::npos ? text.size() : next;
      out.append(text, i, stop - i);
      i = stop;
      continue;
    }
    const char kind = text[i + 1];
    i += 2;
    switch (kind) {
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'u': {
        auto unit = static_cast<char32_t>(JsonHex4(text.data() + i));
        i += 4;
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 6 <= text.size() && text[i] == '\\' &&
            text[i + 1] == 'u') {
          const auto low = static_cast<char32_t>(JsonHex4(text.data() + i + 2));
          if (low >= 0xDC00 && low <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 6;
          }
        }
        char bytes[4];
        out.append(bytes,
                   formats::PutUtf8(
                       bytes, unit >= 0xD800 && unit <= 0xDFFF ? formats::Replacement : unit));
        break;
      }
      default:  // '"', '\\' and '/' stand for themselves
        out += kind;
    }
  }
}

}  // namespace

std::string_view DecodedFieldValue(const Field& field, std::string& scratch) {
  switch (field.form) {
    case FieldForm::Plain:
    case FieldForm::JsonValue:
      return field.text;
    case FieldForm::JsonNull:
      return {};
    case FieldForm::Quoted:
      if (field.text.find('"') == std::string_view::npos) return field.text;
      scratch.clear();
      for (std::size_t i = 0; i < field.text.size(); ++i) {
        scratch += field.text[i];
        // Skipping relies on quotes standing in pairs: a""b gives a"b.
        if (field.text[i] == '"') ++i;  // the second of a pair
      }
      return scratch;
    case FieldForm::JsonString:
      if (field.text.find('\\') == std::string_view::npos) return field.text;
      DecodeJsonString(field.text, scratch);
      return scratch;
  }
  return field.text;
}

}  // namespace levorant::cli
