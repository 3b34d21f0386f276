#include "tables/table_input.h"

#include <cstdint>
#include <cstring>

namespace levorant::cli {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// JSON ---------------------------------------------------------------------------

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

const char* SkipSpace(const char* p, const char* end) {
  while (p != end && IsJsonSpace(*p)) ++p;
  return p;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Past the string that starts with the quote at p, or nullptr.
const char* SkipString(const char* p, const char* end) {
  ++p;
  while (p != end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c == '"') return p + 1;
    if (c < 0x20) return nullptr;
    if (c != '\\') {
      ++p;
      continue;
    }
    if (++p == end) return nullptr;
    switch (*p) {
      case '"':
      case '\\':
      case '/':
      case 'b':
      case 'f':
      case 'n':
      case 'r':
      case 't':
        ++p;
        break;
      case 'u':
        if (end - p < 5 || JsonHex4(p + 1) < 0) return nullptr;
        p += 5;
        break;
      default:
        return nullptr;
    }
  }
  return nullptr;
}

// Past the number at p: -? (0 | [1-9] digits) (. digits)? ([eE] [+-]? digits)?
const char* SkipNumber(const char* p, const char* end) {
  if (p != end && *p == '-') ++p;
  if (p == end || !IsDigit(*p)) return nullptr;
  if (*p == '0') {
    ++p;
  } else {
    while (p != end && IsDigit(*p)) ++p;
  }
  if (p != end && *p == '.') {
    if (++p == end || !IsDigit(*p)) return nullptr;
    while (p != end && IsDigit(*p)) ++p;
  }
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end || !IsDigit(*p)) return nullptr;
    while (p != end && IsDigit(*p)) ++p;
  }
  return p;
}

const char* SkipLiteral(const char* p, const char* end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size() || std::string_view(p, word.size()) != word)
    return nullptr;
  return p + word.size();
}

// Past a key and its colon, at p after white space; nullptr if there is none.
const char* SkipKey(const char* p, const char* end) {
  if (p == end || *p != '"') return nullptr;
  p = SkipString(p, end);
  if (p == nullptr) return nullptr;
  p = SkipSpace(p, end);
  return p != end && *p == ':' ? p + 1 : nullptr;
}

// Past the one JSON value at p (white space before it skipped), or nullptr.
// Objects and arrays nest on a stack of their own, not on the call stack, so
// that no depth of nesting can overflow it.
const char* SkipValue(const char* p, const char* end, std::string& open) {
  open.clear();
  for (;;) {
    p = SkipSpace(p, end);
    if (p == end) return nullptr;
    switch (*p) {
      case '{':
        p = SkipSpace(p + 1, end);
        if (p != end && *p == '}') {
          ++p;
          break;
        }
        open.push_back('}');
        p = SkipKey(p, end);
        if (p == nullptr) return nullptr;
        continue;  // to the member's value
      case '[':
        p = SkipSpace(p + 1, end);
        if (p != end && *p == ']') {
          ++p;
          break;
        }
        open.push_back(']');
        continue;
      case '"':
        p = SkipString(p, end);
        break;
      case 't':
        p = SkipLiteral(p, end, "true");
        break;
      case 'f':
        p = SkipLiteral(p, end, "false");
        break;
      case 'n':
        p = SkipLiteral(p, end, "null");
        break;
      default:
        p = SkipNumber(p, end);
    }
    if (p == nullptr) return nullptr;
    // After a value: close what it ends, or go on to the next one.
    for (;;) {
      if (open.empty()) return p;
      p = SkipSpace(p, end);
      if (p == end) return nullptr;
      if (*p == open.back()) {
        ++p;
        open.pop_back();
        continue;
      }
      if (*p != ',') return nullptr;
      p = SkipSpace(p + 1, end);
      if (open.back() == '}') {
        p = SkipKey(p, end);
        if (p == nullptr) return nullptr;
      }
      break;
    }
  }
}

// The first separator, line feed or carriage return in base[i, size), or
// size; the bytes up to base[size + LinePadding) may be read, and those past
// size hold none of them.
std::size_t FindEnd(const char* base, std::size_t i, std::size_t size, char separator) {
#if defined(LEVORANT_CLI_SSE2)
  const __m128i separators = _mm_set1_epi8(separator), newlines = _mm_set1_epi8('\n'),
                returns = _mm_set1_epi8('\r');
  for (; i < size; i += BlockSize) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, separators), _mm_cmpeq_epi8(block, newlines)),
        _mm_cmpeq_epi8(block, returns))));
    if (found != 0) {
      i += static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(found));
      return i < size ? i : size;
    }
  }
  return size;
#else
  while (i < size && base[i] != separator && base[i] != '\n' && base[i] != '\r') ++i;
  return i;
#endif
}

}  // namespace

bool ParseJsonObject(std::string_view text, std::vector<Field>& keys, std::vector<Field>& fields) {
  keys.clear();
  fields.clear();
  const char* p = text.data();
  const char* const end = p + text.size();
  std::string open;
  p = SkipSpace(p, end);
  if (p == end || *p != '{') return false;
  p = SkipSpace(p + 1, end);
  if (p != end && *p == '}') return SkipSpace(p + 1, end) == end;
  for (;;) {
    if (p == end || *p != '"') return false;
    const char* const key_end = SkipString(p, end);
    if (key_end == nullptr) return false;
    const Field key{std::string_view(p + 1, static_cast<std::size_t>(key_end - p - 2)),
                    FieldForm::JsonString};
    p = SkipSpace(key_end, end);
    if (p == end || *p != ':') return false;
    p = SkipSpace(p + 1, end);
    const char* const value_end = SkipValue(p, end, open);
    if (value_end == nullptr) return false;
    Field value{std::string_view(p, static_cast<std::size_t>(value_end - p)), FieldForm::JsonValue};
    if (*p == '"') {
      value = {value.text.substr(1, value.text.size() - 2), FieldForm::JsonString};
    } else if (*p == 'n') {
      value.form = FieldForm::JsonNull;
    }
    keys.push_back(key);
    fields.push_back(value);
    p = SkipSpace(value_end, end);
    if (p != end && *p == '}') return SkipSpace(p + 1, end) == end;
    if (p == end || *p != ',') return false;
    p = SkipSpace(p + 1, end);
  }
}

LineReader::Status JsonLinesReader::Next(TableRow& row) {
  std::string_view line;
  LineReader::Status status = LineReader::Status::Line;
  // A blank line (JSON white space at most) is no row.
  do {
    status = lines_.Next(line);
    if (status != LineReader::Status::Line) return status;
    ++line_;
  } while (SkipSpace(line.data(), line.data() + line.size()) == line.data() + line.size());
  row.line = line_;
  row.text = line;
  row.column_fields.clear();
  row.other_keys = false;
  row.fault = ParseJsonObject(line, row.keys, row.fields) ? TableRow::Fault::None
                                                          : TableRow::Fault::NotObject;
  if (row.fault != TableRow::Fault::None) row.keys.clear(), row.fields.clear();
  return status;
}

// DelimitedReader ------------------------------------------------------------------

DelimitedReader::DelimitedReader(LineReader::Source source, Kind kind)
    : in_(source), kind_(kind), separator_(kind == Kind::Csv ? ',' : '\t') {
  std::memset(separators_, separator_, sizeof separators_);
  // TSV has no quotes: a line feed stands for one, which no field holds.
  std::memset(quotes_, kind == Kind::Csv ? '"' : '\n', sizeof quotes_);
}

bool DelimitedReader::Scan() {
  const char* const base = in_.Unread();
  const std::size_t size = in_.UnreadSize();
  const char separator = separator_;
  const bool csv = kind_ == Kind::Csv;
  std::size_t i = at_;
  // The record ends at `stop`, a line end (LF, CR or CRLF) outside quotes,
  // after the span pushed last: false if it cannot yet be told whether a
  // line feed follows a carriage return at the buffer's end.
  const auto end_line = [&](std::size_t stop, std::size_t record_end) {
    std::size_t after = stop + 1;
    if (base[stop] == '\r') {
      if (after == size && !in_.AtEnd()) return false;
      if (after < size && base[after] == '\n') ++after;
    }
    record_end_ = record_end;
    after_ = after;
    field_start_ = 0;
    state_ = State::FieldStart;
    return true;
  };
#if defined(LEVORANT_CLI_SSE2)
  // Most records: no quote or carriage return before the line feed. Blocks
  // of 16 bytes find the separators, the line feed and those at once; at a
  // quote or a carriage return the state machine below takes the record over
  // where the blocks stopped.
  if (state_ == State::FieldStart && i == 0) {
    const __m128i separators = _mm_set1_epi8(separator), newlines = _mm_set1_epi8('\n'),
                  quotes = _mm_set1_epi8(csv ? '"' : '\n'), returns = _mm_set1_epi8('\r');
    for (; i < size; i += BlockSize) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
      const unsigned valid = size - i < BlockSize ? (1u << (size - i)) - 1 : 0xFFFFu;
      const unsigned newline =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newlines))) & valid;
      const unsigned before = newline != 0 ? (newline & (0u - newline)) - 1 : valid;
      // A carriage return only as the CR of a CRLF in this block.
      const unsigned returned =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, returns))) & before;
      const unsigned crlf = newline != 0 ? (before + 1) >> 1 : 0;
      if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quotes))) & before) != 0 ||
          (returned & ~crlf) != 0)
        break;
      for (unsigned found =
               static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators))) & before;
           found != 0; found &= found - 1) {
        const std::size_t at =
            i + static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(found));
        spans_.push_back({field_start_, at - field_start_, false});
        field_start_ = at + 1;
      }
      if (newline != 0) {
        const std::size_t at =
            i + static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(newline));
        const std::size_t last = returned != 0 ? at - 1 : at;
        spans_.push_back({field_start_, last - field_start_, false});
        return end_line(at, last);
      }
    }
    if (i > size) i = size;
    // Where the blocks stopped: at the start of a field, or inside one.
    if (field_start_ < i) state_ = State::Unquoted;
    if (field_start_ > i) i = field_start_;
  }
#endif
  while (i < size) {
    switch (state_) {
      case State::FieldStart:
        if (csv && base[i] == '"') {
          state_ = State::Quoted;
          field_start_ = ++i;
          continue;
        }
        state_ = State::Unquoted;
        [[fallthrough]];
      case State::Unquoted: {
        i = FindEnd(base, i, size, separator);
        if (i == size) break;
        if (base[i] == separator) {
          spans_.push_back({field_start_, i - field_start_, false});
          state_ = State::FieldStart;
          field_start_ = ++i;
          continue;
        }
        spans_.push_back({field_start_, i - field_start_, false});
        if (end_line(i, i)) return true;
        spans_.pop_back();
        at_ = i;
        // A line feed may follow the carriage return (at the record's start,
        // the next scan starts it again: at_ 0 is always a record's start).
        if (i == 0) state_ = State::FieldStart;
        return false;
      }
      case State::Quoted: {
        const void* const quote = std::memchr(base + i, '"', size - i);
        std::size_t stop = quote == nullptr
                               ? size
                               : static_cast<std::size_t>(static_cast<const char*>(quote) - base);
        // A carriage return that ends the bytes read is counted once the
        // next byte tells whether it begins a CRLF.
        if (stop == size && stop > i && base[stop - 1] == '\r' && !in_.AtEnd()) --stop;
        // The line breaks inside the quotes, each LF, CRLF or lone CR once.
        for (std::size_t k = i; k < stop; ++k) {
          const void* const newline = std::memchr(base + k, '\n', stop - k);
          if (newline == nullptr) break;
          k = static_cast<std::size_t>(static_cast<const char*>(newline) - base);
          ++lines_;
        }
        for (std::size_t k = i; k < stop; ++k) {
          const void* const ret = std::memchr(base + k, '\r', stop - k);
          if (ret == nullptr) break;
          k = static_cast<std::size_t>(static_cast<const char*>(ret) - base);
          if (k + 1 == size || base[k + 1] != '\n') ++lines_;
        }
        i = stop;
        if (quote == nullptr) break;
        state_ = State::QuoteInQuoted;
        ++i;
        continue;
      }
      case State::QuoteInQuoted: {
        const char c = base[i];
        if (c == '"') {
          state_ = State::Quoted;
          ++i;
          continue;
        }
        // The closing quote: a separator or a line end follows.
        if (c == separator) {
          spans_.push_back({field_start_, i - 1 - field_start_, true});
          state_ = State::FieldStart;
          field_start_ = ++i;
          continue;
        }
        if (c == '\n' || c == '\r') {
          spans_.push_back({field_start_, i - 1 - field_start_, true});
          if (end_line(i, i)) return true;
          spans_.pop_back();
          at_ = i;
          return false;  // a line feed may follow the carriage return
        }
        // Text after the closing quote: the field is taken as it stands,
        // quotes and all, as an unquoted one, and the row is at fault.
        --field_start_;
        state_ = State::Unquoted;
        after_quote_ = true;
        continue;
      }
    }
    break;
  }
  at_ = i;
  if (!in_.AtEnd()) return false;
  // The input ends the record.
  switch (state_) {
    case State::FieldStart:
    case State::Unquoted:
      spans_.push_back({field_start_, size - field_start_, false});
      break;
    case State::Quoted:
      spans_.push_back({field_start_, size - field_start_, true});
      unclosed_ = true;
      break;
    case State::QuoteInQuoted:
      spans_.push_back({field_start_, size - 1 - field_start_, true});
      break;
  }
  record_end_ = size;
  after_ = size;
  return true;
}

bool DelimitedReader::NextInBlocks(TableRow& row) {
#if defined(LEVORANT_CLI_SSE2)
  const __m128i separators = _mm_load_si128(reinterpret_cast<const __m128i*>(separators_)),
                quotes = _mm_load_si128(reinterpret_cast<const __m128i*>(quotes_)),
                newlines = _mm_set1_epi8('\n'), returns = _mm_set1_epi8('\r');
  // Blank lines before the record are taken here too.
  for (;;) {
    const char* const base = in_.Unread();
    const std::size_t size = in_.UnreadSize();
    // The fields go where the last row's went, as long as there is room.
    Field* fields = row.fields.data();
    std::size_t room = row.fields.size(), count = 0, field_start = 0;
    const auto put = [&](std::size_t stop) {
      if (count == room) {
        row.fields.resize(count + 1);
        fields = row.fields.data(), room = row.fields.size();
      }
      fields[count++] = {std::string_view(base + field_start, stop - field_start),
                         FieldForm::Plain};
    };
    bool returned = false;  // the last block ended with a carriage return
    std::size_t end = 0;    // the line feed, once found
    // The bytes past those read are cleared (ReadBuffer): no separator, line
    // feed, quote or carriage return is found there, so no mask is needed.
    for (std::size_t i = 0;; i += BlockSize) {
      if (i >= size) return false;
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
      const auto newline =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, newlines)));
      const unsigned before = (newline & (0u - newline)) - 1;  // all bits without a line feed
      const unsigned special = static_cast<unsigned>(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(block, quotes), _mm_cmpeq_epi8(block, returns))));
      if (((special & before) | static_cast<unsigned>(returned)) != 0) {
        // A quote, or a carriage return other than the CR of a CRLF, is left
        // to Scan.
        if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quotes))) & before) != 0)
          return false;
        const unsigned cr =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, returns))) & before;
        if ((cr & ~(newline != 0 ? (before + 1) >> 1 : 0x8000u)) != 0) return false;
        if (returned && (newline & 1u) == 0) return false;
        returned = newline == 0 && cr != 0;
      }
      for (unsigned found =
               static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, separators))) & before;
           found != 0; found &= found - 1) {
        const std::size_t at =
            i + static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(found));
        put(at);
        field_start = at + 1;
      }
      if (newline == 0) continue;
      end = i + static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(newline));
      break;
    }
    std::size_t last = end;
    if (last > field_start && base[last - 1] == '\r') --last;
    if (last == 0) {  // a blank line: no row
      ++line_;
      in_.Consume(end + 1);
      continue;
    }
    put(last);
    if (count < room) row.fields.resize(count);
    row.line = line_++;
    row.text = std::string_view(base, last);
    row.fault = TableRow::Fault::None;
    row.verbatim = true;
    row.keys.clear();
    in_.Consume(end + 1);
    return true;
  }
#else
  static_cast<void>(row);
  return false;
#endif
}

DelimitedReader::Status DelimitedReader::Next(TableRow& row) {
  if (!at_start_ && at_ == 0 && NextInBlocks(row)) return Status::Row;
  for (;;) {
    if (at_start_) {
      const std::size_t unread = in_.UnreadSize();
      if (unread < ByteOrderMark.size() && !in_.AtEnd()) {
        in_.Fill();
        continue;
      }
      if (std::string_view(in_.Unread(), unread).substr(0, ByteOrderMark.size()) == ByteOrderMark) {
        in_.Consume(ByteOrderMark.size());
      }
      at_start_ = false;
    }
    if (in_.AtEnd() && in_.UnreadSize() == 0 && at_ == 0 && spans_.empty()) {
      return in_.Failed() ? Status::Error : Status::End;
    }
    if (!Scan()) {
      in_.Fill();
      continue;
    }
    // A blank line (no byte before its line end) is no row.
    if (record_end_ > 0 || spans_.size() != 1 || spans_[0].quoted) break;
    ++line_;
    in_.Consume(after_);
    spans_.clear();
    at_ = 0, field_start_ = 0, state_ = State::FieldStart;
  }
  char* const base = in_.Unread();
  row.line = line_;
  row.text = std::string_view(base, record_end_);
  row.fault = unclosed_      ? TableRow::Fault::UnclosedQuote
              : after_quote_ ? TableRow::Fault::TextAfterQuote
                             : TableRow::Fault::None;
  row.keys.clear();
  row.fields.resize(spans_.size());
  row.verbatim = !unclosed_;
  for (std::size_t j = 0; j < spans_.size(); ++j) {
    const std::string_view text(base + spans_[j].start, spans_[j].size);
    row.fields[j] = {text, spans_[j].quoted ? FieldForm::Quoted : FieldForm::Plain};
    if (!spans_[j].quoted && text.find('"') != std::string_view::npos) row.verbatim = false;
  }
  line_ += 1 + lines_;
  in_.Consume(after_);
  spans_.clear();
  at_ = 0, field_start_ = 0, lines_ = 0, state_ = State::FieldStart, unclosed_ = false;
  after_quote_ = false;
  return Status::Row;
}

bool DelimitedReader::UnquoteQuoted(Field& field) {
  if (field.text.find('"') == std::string_view::npos) return false;
  // The row's bytes are the reader's own: the value is written over the
  // quoted text, which is never longer.
  char* const start = const_cast<char*>(field.text.data());
  std::size_t out = 0;
  for (std::size_t i = 0; i < field.text.size(); ++i) {
    start[out++] = field.text[i];
    if (field.text[i] == '"') ++i;
  }
  field = {std::string_view(start, out), FieldForm::Plain};
  return true;
}

}  // namespace levorant::cli
