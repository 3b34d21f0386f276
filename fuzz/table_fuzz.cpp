// libFuzzer targets: the command line's table mode on arbitrary tables. One
// source, built once for each input form (LEVORANT_TABLE_FUZZ_INPUT: 0 CSV,
// 1 TSV, 2 JSON Lines); each input is run through EstimateTable into every
// output form (sentence, CSV, TSV, JSON Lines), read in pieces of a different
// size each time, and the output is checked against a reading of the input
// of the target's own:
//   - the output parses strictly: CSV as RFC 4180 (a quote only around a
//     whole field, every record of the header's width, every record ended
//     by its line feed), TSV as tab-separated lines of the header's width
//     with no carriage return, JSON Lines as one JSON object on each line,
//     valid UTF-8, no key twice;
//   - exactly one output row for each row of the input (a CSV or TSV record
//     of at least one field after the header, a JSON line that is not
//     blank), in its place; the header (the first row, or the first JSON
//     object's keys) gives the output's columns, then the estimate's three
//     (named as the table's columns leave them free);
//   - every field other than the estimate's kept as read: the same value
//     in CSV, escaped as TSV escapes it, as a JSON string (with ill-formed
//     UTF-8 as U+FFFD), or the JSON member as it came;
//   - a row that can be estimated has the estimate of its income and filing
//     type (the numbers of the library's estimate, the sentence of
//     TaxCalculator); every other row has empty estimate fields, is
//     reported with its line on standard error, and the run reports it.
// The options come from the input: the filing types from the column
// "filing" when the input holds that word anywhere (a usage error when a
// CSV or TSV header then lacks it), else type 1 to 4 by the input's length;
// --strict for the sentence and JSON Lines runs. Any mismatch prints the case
// and traps, so libFuzzer keeps the input.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "brackets/filing_type_names.h"
#include "chunked_input.h"
#include "levorant.h"
#include "lines/input.h"
#include "lines/line_estimate.h"
#include "streams/output_buffer.h"
#include "tables/table_estimate.h"

#ifndef LEVORANT_TABLE_FUZZ_INPUT
#error "LEVORANT_TABLE_FUZZ_INPUT picks the input form: 0 CSV, 1 TSV, 2 JSON Lines"
#endif

namespace {

using levorant::cli::RecordFormat;
using levorant::cli::TableInput;
using levorant::cli::TableOutcome;

constexpr TableInput Input = LEVORANT_TABLE_FUZZ_INPUT == 0   ? TableInput::Csv
                             : LEVORANT_TABLE_FUZZ_INPUT == 1 ? TableInput::Tsv
                                                              : TableInput::Jsonl;

// What is being checked, for the report of a failure.
struct Case {
  std::string_view input;
  const char* format = "";
  std::string_view output, messages;
};

[[noreturn]] void Fail(const Case& c, const std::string& what) {
  const auto shown = [](std::string_view text) {
    std::string out;
    for (const char ch : text.substr(0, 2000)) {
      const auto byte = static_cast<unsigned char>(ch);
      if (byte == '\n') {
        out += "\\n\n    ";
      } else if (byte < 0x20 || byte >= 0x7F || byte == '\\') {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
      } else {
        out += ch;
      }
    }
    return out;
  };
  std::fprintf(stderr,
               "table fuzz (%s in, %s out): %s\n  input:\n    %s\n  output:\n    %s\n"
               "  messages:\n    %s\n",
               Input == TableInput::Csv   ? "csv"
               : Input == TableInput::Tsv ? "tsv"
                                          : "jsonl",
               c.format, what.c_str(), shown(c.input).c_str(), shown(c.output).c_str(),
               shown(c.messages).c_str());
  __builtin_trap();
}

// UTF-8 ---------------------------------------------------------------------------

// The length of the well-formed character at text[i], or 0 (Unicode 15,
// table 3-7).
std::size_t CharacterLength(std::string_view text, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
  };
  const unsigned b0 = at(0);
  if (b0 < 0x80) return 1;
  const auto cont = [](unsigned b, unsigned lo = 0x80, unsigned hi = 0xBF) {
    return b >= lo && b <= hi;
  };
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(at(1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80, hi = b0 == 0xED ? 0x9F : 0xBF;
    return cont(at(1), lo, hi) && cont(at(2)) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80, hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return cont(at(1), lo, hi) && cont(at(2)) && cont(at(3)) ? 4 : 0;
  }
  return 0;
}

// The bytes of the longest prefix of an ill-formed sequence at text[i] that
// could begin a character (at least 1): one U+FFFD stands for each such
// maximal subpart.
std::size_t MaximalSubpart(std::string_view text, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t need = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    lo = b0 == 0xE0 ? 0xA0 : 0x80;
    hi = b0 == 0xED ? 0x9F : 0xBF;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    lo = b0 == 0xF0 ? 0x90 : 0x80;
    hi = b0 == 0xF4 ? 0x8F : 0xBF;
  }
  std::size_t n = 1;
  for (std::size_t k = 0; k < need && i + n < text.size(); ++k) {
    const auto b = static_cast<unsigned char>(text[i + n]);
    if (b < (k == 0 ? lo : 0x80) || b > (k == 0 ? hi : 0xBF)) break;
    ++n;
  }
  return n;
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharacterLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The text with each maximal subpart of an ill-formed sequence as U+FFFD.
std::string Replaced(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharacterLength(text, i);
    if (n != 0) {
      out.append(text, i, n);
      i += n;
    } else {
      out += "\xEF\xBF\xBD";
      i += MaximalSubpart(text, i);
    }
  }
  return out;
}

void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// JSON (RFC 8259), strictly ---------------------------------------------------------

struct JsonMember {
  std::string key;    // decoded
  char kind = 'v';    // 's' a string, 'n' null, 'v' any other value
  std::string raw;    // the value as written
  std::string value;  // a string's decoded value, else the text as written
};

class JsonParser {
 public:
  // utf8: refuse ill-formed UTF-8 inside strings (the output); the input's
  // strings may hold any bytes from U+0020 up.
  JsonParser(std::string_view text, bool utf8) : text_(text), utf8_(utf8) {}

  // The whole text one object (white space around it): its members.
  bool Object(std::vector<JsonMember>& members) {
    members.clear();
    Space();
    if (!Take('{')) return false;
    Space();
    if (!Take('}')) {
      for (;;) {
        JsonMember member;
        Space();
        if (!String(&member.key)) return false;
        Space();
        if (!Take(':')) return false;
        Space();
        const std::size_t start = at_;
        if (Peek() == '"') {
          member.kind = 's';
          if (!String(&member.value)) return false;
        } else {
          if (Peek() == 'n') member.kind = 'n';
          if (!Value()) return false;
        }
        member.raw = std::string(text_.substr(start, at_ - start));
        if (member.kind != 's') member.value = member.raw;
        members.push_back(std::move(member));
        Space();
        if (Take('}')) break;
        if (!Take(',')) return false;
      }
    }
    Space();
    return at_ == text_.size();
  }

 private:
  char Peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
  bool Take(char c) {
    if (Peek() != c || at_ >= text_.size()) return false;
    ++at_;
    return true;
  }
  void Space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  int Hex4() {
    if (text_.size() - at_ < 4) return -1;
    int value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text_[at_ + static_cast<std::size_t>(k)];
      const int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
      if (d < 0) return -1;
      value = value * 16 + d;
    }
    at_ += 4;
    return value;
  }
  // A string at the cursor, decoded into out (if given); a lone surrogate
  // escape decodes as U+FFFD.
  bool String(std::string* out) {
    if (!Take('"')) return false;
    for (;;) {
      if (at_ >= text_.size()) return false;
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        std::size_t n = CharacterLength(text_, at_);
        if (n == 0) {
          if (utf8_) return false;
          n = 1;
        }
        if (out) out->append(text_, at_, n);
        at_ += n;
        continue;
      }
      ++at_;
      if (c != '\\') {
        if (out) *out += static_cast<char>(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char e = text_[at_++];
      char32_t decoded = 0;
      switch (e) {
        case '"':
        case '\\':
        case '/':
          decoded = static_cast<unsigned char>(e);
          break;
        case 'b':
          decoded = '\b';
          break;
        case 'f':
          decoded = '\f';
          break;
        case 'n':
          decoded = '\n';
          break;
        case 'r':
          decoded = '\r';
          break;
        case 't':
          decoded = '\t';
          break;
        case 'u': {
          const int unit = Hex4();
          if (unit < 0) return false;
          decoded = static_cast<char32_t>(unit);
          if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(at_, 2) == "\\u") {
            const std::size_t back = at_;
            at_ += 2;
            const int low = Hex4();
            if (low >= 0xDC00 && low <= 0xDFFF) {
              decoded = 0x10000 + ((decoded - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
            } else {
              at_ = back;
            }
          }
          if (decoded >= 0xD800 && decoded <= 0xDFFF) decoded = 0xFFFD;
          break;
        }
        default:
          return false;
      }
      if (out) PutUtf8(*out, decoded);
    }
  }
  bool Digits() {
    const std::size_t start = at_;
    while (Peek() >= '0' && Peek() <= '9' && at_ < text_.size()) ++at_;
    return at_ > start;
  }
  bool Number() {
    Take('-');
    if (Peek() == '0' && at_ < text_.size()) {
      ++at_;
    } else if (!Digits()) {
      return false;
    }
    if (Take('.') && !Digits()) return false;
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return false;
    }
    return true;
  }
  bool Word(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }
  // Any one value, containers nested on a stack of their own.
  bool Value() {
    std::string open;
    for (;;) {
      Space();
      bool done = false;
      switch (Peek()) {
        case '{':
          ++at_;
          Space();
          if (Take('}')) {
            done = true;
            break;
          }
          open += '}';
          if (!String(nullptr)) return false;
          Space();
          if (!Take(':')) return false;
          continue;
        case '[':
          ++at_;
          Space();
          if (Take(']')) {
            done = true;
            break;
          }
          open += ']';
          continue;
        case '"':
          done = String(nullptr);
          break;
        case 't':
          done = Word("true");
          break;
        case 'f':
          done = Word("false");
          break;
        case 'n':
          done = Word("null");
          break;
        default:
          done = Number();
      }
      if (!done) return false;
      for (;;) {
        if (open.empty()) return true;
        Space();
        if (Take(open.back())) {
          open.pop_back();
          continue;
        }
        if (!Take(',')) return false;
        if (open.back() == '}') {
          Space();
          if (!String(nullptr)) return false;
          Space();
          if (!Take(':')) return false;
        }
        break;
      }
    }
  }

  std::string_view text_;
  bool utf8_;
  std::size_t at_ = 0;
};

// The input, read as its documentation says ---------------------------------------

struct InputRow {
  std::size_t line = 0;  // the line it starts on, from 1
  std::vector<std::string> values;
  std::vector<std::string> texts;  // CSV, TSV: each field as it stands in the input
  bool fault = false;  // CSV: a quote left open or text after a closing quote; JSON: no object
  std::string text;    // JSON Lines: the line, without its line end
  std::vector<JsonMember> members;  // JSON Lines
};

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return text;
}

// CSV or TSV records: a record ends at LF, CRLF or a lone CR outside quotes;
// a blank line is no record. CSV: a field that begins with a quote is quoted
// (a doubled quote inside it is one), and must be followed by a separator or
// a line end; a quote anywhere else is a character like any other.
std::vector<InputRow> ReadDelimited(std::string_view text, char separator, bool quotes) {
  text = WithoutByteOrderMark(text);
  std::vector<InputRow> rows;
  std::size_t i = 0, line = 1;
  // A line end at i: its length (1 or 2), or 0.
  const auto line_end = [&](std::size_t k) -> std::size_t {
    if (k >= text.size()) return 0;
    if (text[k] == '\n') return 1;
    if (text[k] == '\r') return k + 1 < text.size() && text[k + 1] == '\n' ? 2 : 1;
    return 0;
  };
  while (i < text.size()) {
    if (const std::size_t n = line_end(i)) {  // a blank line
      i += n;
      ++line;
      continue;
    }
    InputRow row;
    row.line = line;
    for (;;) {  // the fields
      std::string value;
      const std::size_t start = i;
      if (quotes && i < text.size() && text[i] == '"') {
        ++i;
        bool closed = false;
        while (i < text.size()) {
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              value += '"';
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (const std::size_t n = line_end(i)) {
            value.append(text, i, n);
            i += n;
            ++line;
            continue;
          }
          value += text[i++];
        }
        if (!closed) row.fault = true;
        if (closed && i < text.size() && text[i] != separator && line_end(i) == 0) {
          // Text after the closing quote: the field is its text as it
          // stands, up to the next separator or line end.
          row.fault = true;
          while (i < text.size() && text[i] != separator && line_end(i) == 0) ++i;
          value = std::string(text.substr(start, i - start));
        }
      } else {
        while (i < text.size() && text[i] != separator && line_end(i) == 0) value += text[i++];
      }
      row.values.push_back(std::move(value));
      row.texts.emplace_back(text.substr(start, i - start));
      if (i < text.size() && text[i] == separator) {
        ++i;
        continue;
      }
      if (const std::size_t n = line_end(i)) {
        i += n;
        ++line;
      }
      break;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// JSON Lines: lines end at LF (a CR before it dropped); a line of nothing
// but white space is no row.
std::vector<InputRow> ReadJsonLines(std::string_view text) {
  text = WithoutByteOrderMark(text);
  std::vector<InputRow> rows;
  std::size_t line = 0;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view one = text.substr(0, newline);
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    ++line;
    if (!one.empty() && one.back() == '\r') one.remove_suffix(1);
    if (one.find_first_not_of(" \t\r") == std::string_view::npos) continue;
    InputRow row;
    row.line = line;
    row.fault = !JsonParser(one, false).Object(row.members);
    row.text = std::string(one);
    rows.push_back(std::move(row));
  }
  return rows;
}

// The estimate ---------------------------------------------------------------------

struct Expected {
  std::string income, tax, rate;
  std::string sentence;
};

std::string Utf8Of(const LevorantChar* units) {
  std::string out;
  for (std::size_t i = 0; units[i] != 0; ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    PutUtf8(out, c);
  }
  return out;
}

Expected EstimateOf(std::int32_t type, std::string_view income) {
  levorant::cli::IncomeDecoder decoder;
  const levorant::cli::IncomeText text = decoder.Argument(income);
  levorant::cli::EstimateTexts texts;
  const levorant::cli::EstimateNumbers numbers = texts.Compute(type, text.utf16);
  Expected expected{
      std::string(numbers.income), std::string(numbers.tax), std::string(numbers.rate), {}};
  expected.sentence = Utf8Of(TaxCalculator(type, text.utf16));
  return expected;
}

// The output, read strictly ----------------------------------------------------------

// CSV records, each ended by LF; false if the text is not such CSV.
bool ParseCsv(std::string_view text, std::vector<std::vector<std::string>>& records) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {  // a blank line, which readers skip
      ++i;
      continue;
    }
    std::vector<std::string> fields;
    for (;;) {
      std::string value;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size()) return false;
          if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
              value += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          value += text[i++];
        }
      } else {
        while (i < text.size() && text[i] != ',' && text[i] != '\n') {
          if (text[i] == '"' || text[i] == '\r') return false;
          value += text[i++];
        }
      }
      fields.push_back(std::move(value));
      if (i >= text.size()) return false;  // no line end
      if (text[i++] == '\n') break;
      if (text[i - 1] != ',') return false;
    }
    records.push_back(std::move(fields));
  }
  return true;
}

// TSV lines, each ended by LF, no CR anywhere.
bool ParseTsv(std::string_view text, std::vector<std::vector<std::string>>& records) {
  if (text.find('\r') != std::string_view::npos) return false;
  if (!text.empty() && text.back() != '\n') return false;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(newline + 1);
    if (line.empty()) continue;
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', start);
      fields.emplace_back(line.substr(start, tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
    records.push_back(std::move(fields));
  }
  return true;
}

std::string TsvEscaped(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

// Each line of the output: its text (without the LF), blank ones left out
// where `blank_too` is false.
std::vector<std::string_view> Lines(const Case& c, bool blank_too) {
  std::vector<std::string_view> lines;
  std::string_view text = c.output;
  if (!text.empty() && text.back() != '\n') Fail(c, "the last line has no line end");
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    if (blank_too || newline > 0) lines.push_back(text.substr(0, newline));
    text.remove_prefix(newline + 1);
  }
  return lines;
}

bool Has(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

using NameSet = std::set<std::string, std::less<>>;

// The name with _1, _2 ... after it, the first that the set has not.
std::string FreeName(const std::string& base, const NameSet& taken) {
  for (unsigned n = 1;; ++n) {
    std::string name = base + "_" + std::to_string(n);
    if (taken.count(name) == 0) return name;
  }
}

// The columns' names in JSON Lines: a name the header has twice takes a free
// suffix the second time (and after), so that no object has a key twice.
std::vector<std::string> JsonNames(const std::vector<std::string>& columns) {
  NameSet taken(columns.begin(), columns.end()), used;
  std::vector<std::string> names;
  for (const std::string& column : columns) {
    names.push_back(used.count(column) != 0 ? FreeName(column, taken) : column);
    used.insert(names.back());
    taken.insert(names.back());
  }
  return names;
}

// The estimate's column names beside the table's: each its base name, or
// the base with a free suffix, free of the table's names (in every form)
// and of the other two.
std::vector<std::string> EstimateNames(const std::vector<std::string>& columns) {
  NameSet taken(columns.begin(), columns.end());
  for (const std::string& name : JsonNames(columns)) taken.insert(name);
  std::vector<std::string> names;
  for (const std::string base : {"income_dollars", "tax_dollars", "rate_percent"}) {
    names.push_back(taken.count(base) != 0 ? FreeName(base, taken) : base);
    taken.insert(names.back());
  }
  return names;
}

// The checks -----------------------------------------------------------------------

class Check {
 public:
  explicit Check(std::string_view input) : input_(input) {
    json_ = Input == TableInput::Jsonl;
    rows_ = json_ ? ReadJsonLines(input)
                  : ReadDelimited(input, Input == TableInput::Csv ? ',' : '\t',
                                  Input == TableInput::Csv);
    by_column_ = input.find("filing") != std::string_view::npos;
    type_ = static_cast<std::int32_t>(1 + input.size() % 4);
    if (json_) {
      for (const InputRow& row : rows_) {
        if (row.fault) {
          ++first_object_;
          continue;
        }
        // Its keys, each once (a key twice is one column).
        for (const JsonMember& member : row.members) {
          if (!Has(columns_, member.key)) columns_.push_back(member.key);
        }
        break;
      }
    } else if (!rows_.empty()) {
      columns_ = rows_.front().values;
      rows_.erase(rows_.begin());
      known_columns_ = Has(columns_, "income") && (!by_column_ || Has(columns_, "filing"));
    }
    estimate_names_ = EstimateNames(columns_);
  }

  void Run(RecordFormat format, const char* name, std::size_t piece) {
    levorant::cli::TableOptions options;
    options.input = Input;
    options.format = format;
    options.filing_type = type_;
    if (by_column_) options.filing_column = "filing";
    options.strict = format == RecordFormat::Sentence || format == RecordFormat::Jsonl;
    levorant::test::ChunkedInput source{std::string(input_), piece};
    levorant::test::chunked_input = &source;
    std::string out, messages, usage;
    TableOutcome outcome{};
    {
      levorant::cli::OutputBuffer out_buffer(out), message_buffer(messages);
      outcome = levorant::cli::EstimateTable(options, levorant::test::ReadChunked, out_buffer,
                                             message_buffer, usage);
      out_buffer.Flush();
      message_buffer.Flush();
    }
    levorant::test::chunked_input = nullptr;
    Case c{input_, name, out, messages};
    if (outcome == TableOutcome::ReadError) Fail(c, "a read error from an input in memory");
    if (!json_ && columns_.empty()) {  // not even a header
      if (outcome != TableOutcome::Done || !out.empty() || !messages.empty())
        Fail(c, "an empty table: not empty output and status 0");
      return;
    }
    if (!known_columns_) {  // a header without the named columns
      if (outcome != TableOutcome::UnknownColumn)
        Fail(c, "a named column is missing, no usage error");
      if (!out.empty()) Fail(c, "output before a usage error");
      return;
    }
    if (outcome == TableOutcome::UnknownColumn)
      Fail(c, "a usage error for a header that has its columns");
    reported_lines_ = ReportedLines(c);
    std::vector<std::optional<Expected>> estimates;
    for (const InputRow& row : rows_) estimates.push_back(Estimable(row));
    bool bad = false;
    for (const auto& e : estimates) bad = bad || !e;
    if (bad && outcome != TableOutcome::Reported)
      Fail(c, "a row without an estimate, and status 0");
    switch (format) {
      case RecordFormat::Sentence:
        return Sentences(c, estimates);
      case RecordFormat::Jsonl:
        return JsonLines(c, estimates);
      default:
        return Delimited(c, estimates, format == RecordFormat::Csv);
    }
  }

 private:
  // The lines that "levorant: line N: " reports name.
  static std::set<std::size_t> ReportedLines(const Case& c) {
    std::set<std::size_t> lines;
    std::string_view text = c.messages;
    while (!text.empty()) {
      const std::size_t newline = text.find('\n');
      std::string_view line = text.substr(0, newline);
      text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
      constexpr std::string_view Prefix = "levorant: line ";
      if (line.substr(0, Prefix.size()) != Prefix) Fail(c, "a message that names no line");
      line.remove_prefix(Prefix.size());
      std::size_t n = 0;
      while (!line.empty() && line[0] >= '0' && line[0] <= '9') {
        n = n * 10 + static_cast<std::size_t>(line[0] - '0');
        line.remove_prefix(1);
      }
      lines.insert(n);
    }
    return lines;
  }

  // The member of a JSON row under key, the last of that name; nullptr if none.
  static const JsonMember* Member(const InputRow& row, std::string_view key) {
    const JsonMember* found = nullptr;
    for (const JsonMember& member : row.members)
      if (member.key == key) found = &member;
    return found;
  }

  // The estimate of a row that can have one.
  std::optional<Expected> Estimable(const InputRow& row) const {
    if (row.fault) return std::nullopt;
    std::string income, filing;
    if (json_) {
      const JsonMember* m = Member(row, "income");
      if (m == nullptr) return std::nullopt;
      const bool number =
          m->kind == 'v' && (m->raw[0] == '-' || (m->raw[0] >= '0' && m->raw[0] <= '9'));
      if (m->kind != 's' && !number) return std::nullopt;
      income = m->value;
      if (by_column_) {
        const JsonMember* f = Member(row, "filing");
        if (f == nullptr) return std::nullopt;
        filing = f->kind == 'n' ? std::string() : f->value;
      }
    } else {
      if (row.values.size() != columns_.size()) return std::nullopt;
      const auto at = [&](std::string_view name) {
        return static_cast<std::size_t>(std::find(columns_.begin(), columns_.end(), name) -
                                        columns_.begin());
      };
      income = row.values[at("income")];
      if (by_column_) filing = row.values[at("filing")];
    }
    std::int32_t type = type_;
    if (by_column_) {
      const auto named = levorant::brackets::FilingTypeNamed(filing);
      if (!named) return std::nullopt;
      type = *named;
    }
    return EstimateOf(type, income);
  }

  void NoEstimate(const Case& c, const InputRow& row) const {
    if (reported_lines_.count(row.line) == 0)
      Fail(c, "the row of line " + std::to_string(row.line) + " has no estimate and no report");
  }

  void Sentences(const Case& c, const std::vector<std::optional<Expected>>& estimates) const {
    const std::vector<std::string_view> lines = Lines(c, true);
    if (lines.size() != rows_.size())
      Fail(c,
           std::to_string(lines.size()) + " lines for " + std::to_string(rows_.size()) + " rows");
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      if (estimates[r]) {
        if (lines[r] != estimates[r]->sentence)
          Fail(c, "row " + std::to_string(r + 1) + ": not the sentence " + estimates[r]->sentence);
      } else {
        if (!lines[r].empty())
          Fail(c, "row " + std::to_string(r + 1) + ": a sentence without an estimate");
        NoEstimate(c, rows_[r]);
      }
    }
  }

  // The value a row holds for an output column, as read: of a key twice,
  // the last, which JSON readers take.
  std::string ColumnValue(const InputRow& row, std::size_t j) const {
    if (!json_) return j < row.values.size() ? row.values[j] : std::string();
    const JsonMember* member = Member(row, columns_[j]);
    return member == nullptr || member->kind == 'n' ? std::string() : member->value;
  }

  void Delimited(const Case& c, const std::vector<std::optional<Expected>>& estimates,
                 bool csv) const {
    std::vector<std::vector<std::string>> records;
    if (!(csv ? ParseCsv(c.output, records) : ParseTsv(c.output, records)))
      Fail(c, csv ? "the output is not valid CSV" : "the output is not valid TSV");
    const auto shown = [&](std::string_view value) {
      return csv ? std::string(value) : TsvEscaped(value);
    };
    if (records.empty()) {
      if (!rows_.empty() || (!json_ && !columns_.empty())) Fail(c, "no header line");
      return;
    }
    const std::vector<std::string>& names = estimate_names_;
    std::vector<std::string> header;
    for (const std::string& column : columns_) header.push_back(shown(column));
    header.insert(header.end(), names.begin(), names.end());
    if (records[0] != header) Fail(c, "not the header of the columns and the estimate's");
    if (records.size() != rows_.size() + 1)
      Fail(c, std::to_string(records.size() - 1) + " records for " + std::to_string(rows_.size()) +
                  " rows");
    const std::size_t width = header.size(), w = columns_.size();
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const std::vector<std::string>& record = records[r + 1];
      const InputRow& row = rows_[r];
      const std::string at = "row " + std::to_string(r + 1) + ": ";
      if (record.size() != width)
        Fail(c, at + std::to_string(record.size()) + " fields where the header has " +
                    std::to_string(width));
      if (json_ && row.fault) {
        // A JSON line that is not an object: empty fields.
        for (std::size_t j = 0; j < w; ++j) {
          if (!record[j].empty()) Fail(c, at + "a field for a line that is not an object");
        }
      } else {
        // Each field as read (a field with text after its closing quote as
        // it stands, quotes and all); a row longer than the header holds its
        // surplus fields in its last one.
        const std::size_t kept = !json_ && row.values.size() > w ? w - 1 : w;
        for (std::size_t j = 0; j < kept; ++j) {
          if (record[j] != shown(ColumnValue(row, j)))
            Fail(c, at + "field " + std::to_string(j + 1) + " is not as read");
        }
        // The surplus fields as they stand in the input, with their
        // separators (TSV: escaped as TSV escapes).
        if (kept < w) {
          std::string surplus;
          for (std::size_t j = w - 1; j < row.texts.size(); ++j) {
            if (j > w - 1) surplus += Input == TableInput::Csv ? ',' : '\t';
            surplus += row.texts[j];
          }
          if (record[w - 1] != shown(surplus))
            Fail(c, at + "the last field is not the surplus fields as they came");
        }
      }
      const bool empty = record[w].empty() && record[w + 1].empty() && record[w + 2].empty();
      if (estimates[r]) {
        const Expected& e = *estimates[r];
        if (record[w] != e.income || record[w + 1] != e.tax || record[w + 2] != e.rate)
          Fail(c, at + "not the estimate " + e.income + " " + e.tax + " " + e.rate);
      } else {
        if (!empty) Fail(c, at + "an estimate for a row that has none");
        NoEstimate(c, row);
      }
      if (json_ && !row.fault) {
        for (const JsonMember& member : row.members) {
          if (!Has(columns_, member.key) && reported_lines_.count(row.line) == 0)
            Fail(c, at + "the key " + member.key + " left out without a word");
        }
      }
    }
  }

  void JsonLines(const Case& c, const std::vector<std::optional<Expected>>& estimates) const {
    if (!ValidUtf8(c.output)) Fail(c, "the output is not valid UTF-8");
    const std::vector<std::string_view> lines = Lines(c, false);
    if (lines.size() != rows_.size())
      Fail(c,
           std::to_string(lines.size()) + " lines for " + std::to_string(rows_.size()) + " rows");
    // The columns' keys: their names as JSON has them (ill-formed UTF-8 as
    // U+FFFD), each once.
    std::vector<std::string> shown;
    for (const std::string& column : columns_) shown.push_back(Replaced(column));
    const std::vector<std::string> json_names = JsonNames(shown);
    const std::vector<std::string>& estimate_names = estimate_names_;
    const std::vector<std::string> first_names = EstimateNames({});
    std::vector<JsonMember> members;
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      const InputRow& row = rows_[r];
      const std::string at = "row " + std::to_string(r + 1) + ": ";
      // A JSON line before the first object has the names that no column
      // has taken yet.
      const bool before = json_ && r < first_object_;
      const std::vector<std::string>& names = before ? first_names : estimate_names;
      if (!JsonParser(lines[r], true).Object(members)) Fail(c, at + "not a JSON object");
      // No key twice, but one that a JSON line itself has twice, kept as
      // it came. Keys that differ only in bytes that are not UTF-8 are
      // other keys: the first that JSON shows so keeps the name (`owner`),
      // every other one takes a suffix.
      std::multiset<std::string> keys, raw;
      std::map<std::string, std::string> owner;
      for (const JsonMember& member : members) keys.insert(member.key);
      for (const JsonMember& member : row.members) {
        raw.insert(member.key);
        owner.emplace(Replaced(member.key), member.key);
      }
      const auto own = [&](const std::string& key) {
        const auto it = owner.find(key);
        return it == owner.end() ? std::size_t{0} : raw.count(it->second);
      };
      // (A key named as an estimate's member is renamed: the line's own
      // such keys, twice or not, may take one new name.)
      std::size_t clashing = 0;
      for (const JsonMember& member : row.members) clashing += Has(names, member.key) ? 1u : 0u;
      for (const std::string& key : keys) {
        if (keys.count(key) > 1 &&
            (!json_ || Has(names, key) || own(key) + clashing < keys.count(key)))
          Fail(c, at + "the key " + key + " twice");
      }
      if (members.size() < 3) Fail(c, at + "no estimate's members");
      const std::size_t n = members.size() - 3;
      for (std::size_t k = 0; k < 3; ++k) {
        if (members[n + k].key != names[k]) Fail(c, at + "not the estimate's member " + names[k]);
      }
      if (json_ && row.fault) {
        // A line that is not an object: its text, under a key that neither
        // a column nor the estimate has.
        NameSet taken(names.begin(), names.end());
        if (!before) taken.insert(json_names.begin(), json_names.end());
        const std::string key =
            taken.count("line_text") != 0 ? FreeName("line_text", taken) : "line_text";
        if (n != 1 || members[0].key != key || members[0].kind != 's' ||
            members[0].value != Replaced(row.text))
          Fail(c, at + "not the line's text under the key " + key);
      } else {
        // The row's own members (JSON Lines) or fields (CSV, TSV), in order,
        // each as read.
        const std::size_t count = json_ ? row.members.size() : row.values.size();
        if (n != count) Fail(c, at + std::to_string(n) + " members for " + std::to_string(count));
        for (std::size_t j = 0; j < n; ++j) {
          const JsonMember& got = members[j];
          if (json_) {
            const JsonMember& in = row.members[j];
            const bool renamed = Has(names, in.key);  // a later key that clashes
            // A key that JSON shows as an earlier, other one: as shown, with a suffix.
            const std::string visible = Replaced(in.key);
            if (!renamed && owner.at(visible) != in.key) {
              const std::string digits =
                  got.key.substr(std::min(got.key.size(), visible.size() + 1));
              if (got.key.compare(0, visible.size() + 1, visible + "_") != 0 || digits.empty() ||
                  digits.find_first_not_of("0123456789") != std::string::npos)
                Fail(c, at + "the member " + in.key + " is not under a name of its own");
            } else if (!renamed && got.key != visible) {
              Fail(c, at + "the member " + in.key + " is not as read");
            }
            if (got.kind != in.kind ||
                (in.kind == 's' ? got.value != Replaced(in.value) : got.raw != Replaced(in.raw)))
              Fail(c, at + "the member " + in.key + " is not as read");
          } else {
            if (got.kind != 's' || got.value != Replaced(row.values[j]))
              Fail(c, at + "field " + std::to_string(j + 1) + " is not as read");
            if (j < json_names.size() && got.key != json_names[j])
              Fail(c, at + "field " + std::to_string(j + 1) + " is not under its column's name");
          }
        }
      }
      if (estimates[r]) {
        const Expected& e = *estimates[r];
        // The amounts as numbers: the same values the text has ("1e999"
        // for an infinity).
        const auto same = [](const JsonMember& m, const std::string& text) {
          if (m.kind != 'v') return false;
          const auto read = [](const std::string& t) {
            return t == "inf"    ? HUGE_VAL
                   : t == "-inf" ? -HUGE_VAL
                                 : std::strtod(t.c_str(), nullptr);
          };
          const double a = read(m.raw), b = read(text);
          return a == b && std::signbit(a) == std::signbit(b);
        };
        if (!same(members[n], e.income) || !same(members[n + 1], e.tax) ||
            !same(members[n + 2], e.rate))
          Fail(c, at + "not the estimate " + e.income + " " + e.tax + " " + e.rate);
      } else {
        for (std::size_t k = 0; k < 3; ++k) {
          if (members[n + k].kind != 'n') Fail(c, at + "an estimate for a row that has none");
        }
        NoEstimate(c, row);
      }
    }
  }

  std::string_view input_;
  bool json_ = false;
  std::vector<InputRow> rows_;
  std::vector<std::string> columns_;
  bool known_columns_ = true;
  bool by_column_ = false;
  std::int32_t type_ = 1;
  std::size_t first_object_ = 0;             // JSON Lines: the row that gives the columns
  std::vector<std::string> estimate_names_;  // the estimate's columns beside columns_
  std::set<std::size_t> reported_lines_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Long inputs add nothing that short ones do not find, and cost the
  // oracle's time (a JSON row's keys are looked up one column at a time).
  if (size > (std::size_t{1} << 16)) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  Check check(input);
  // Each form read in pieces of its own size: whole, a byte, a few bytes (a
  // CRLF, a quote or a record split across reads).
  check.Run(RecordFormat::Sentence, "sentence", std::size_t{1} << 20);
  check.Run(RecordFormat::Csv, "csv", 1);
  check.Run(RecordFormat::Tsv, "tsv", 3);
  check.Run(RecordFormat::Jsonl, "jsonl", 7);
  return 0;
}
