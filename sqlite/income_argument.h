// The income argument of an SQL call as the library takes it: an integer or
// a finite real as the number it holds, and any other value as SQLite's text
// of it (what CAST(income AS TEXT) gives), as NUL-terminated UTF-16.
#ifndef LEVORANT_SQLITE_INCOME_ARGUMENT_H
#define LEVORANT_SQLITE_INCOME_ARGUMENT_H

#include <sqlite3ext.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "calculator/default_fp_environment.h"
#include "levorant.h"

// The routines of the SQLite that loaded the extension (defined in
// mod_levorant.cpp by SQLITE_EXTENSION_INIT1).
SQLITE_EXTENSION_INIT3

namespace levorant::sqlite {

// The text encoding that a function is registered for. SQLite calls the
// registration whose encoding is the database's, in which its texts are
// already held, so reading one needs no conversion.
enum class TextEncoding { Utf8, Utf16 };

// An integer, as the double nearest to it (which its digits read as), or a
// finite real, as the double itself: the value that the shortest text of it
// reads as (calculator::ComputeReadEstimate takes it). False for any other
// value: an infinite real keeps being read from its text ("Inf", no number).
inline bool ReadIncomeNumber(sqlite3_value* value, int type, double& read) noexcept {
  if (type == SQLITE_FLOAT) {
    read = sqlite3_value_double(value);
    return std::isfinite(read);
  }
  if (type == SQLITE_INTEGER) {
    // Rounded to nearest, whatever the caller's rounding mode, as the
    // reader rounds the digits.
    const calculator::DefaultFpEnvironment defaultEnvironment;
    read = static_cast<double>(sqlite3_value_int64(value));
    return true;
  }
  return false;
}

// SQLite's text of a value, as NUL-terminated UTF-16 that the library reads
// as SQLite's own conversion to UTF-16 would read.
class IncomeText {
 public:
  IncomeText() = default;
  IncomeText(const IncomeText&) = delete;
  IncomeText& operator=(const IncomeText&) = delete;
  ~IncomeText() {
    if (copy_ != nullptr) sqlite3_free(copy_);
  }

  // The text of `value` (not NULL), of type `type`, in a database of
  // `encoding`; null when SQLite is out of memory. Valid while this object
  // and the value last.
  template <TextEncoding encoding>
  const LevorantChar* Of(sqlite3_value* value, int type) noexcept {
    if constexpr (encoding == TextEncoding::Utf8) {
      return OfUtf8(value);
    } else {
      return OfUtf16(value, type);
    }
  }

 private:
  // A text of at most this many code units is written here, a longer one
  // into memory from SQLite.
  static constexpr std::size_t ShortText = 128;

  // Room for `units` code units: here, or allocated for a long text. Null
  // when SQLite is out of memory.
  LevorantChar* Room(std::size_t units) noexcept {
    if (units <= ShortText) return short_;
    copy_ = static_cast<LevorantChar*>(sqlite3_malloc64(units * sizeof(LevorantChar)));
    return copy_;
  }

  // `bytes` of UTF-8 read in place: its bytes as code units up to the first
  // that is not ASCII, which becomes U+FFFD and ends it. The reader takes
  // ASCII units only, and any other unit ends a number, so the value read
  // is that of the whole text converted to UTF-16, without SQLite
  // converting it (an allocation a row). A NUL ends the text for both.
  const LevorantChar* AsciiPrefix(const unsigned char* text, std::size_t bytes) noexcept {
    LevorantChar* const out = Room(bytes + 1);
    if (out == nullptr) return nullptr;
    std::size_t i = 0;
    for (; i < bytes && text[i] != 0; ++i) {
      if (text[i] >= 0x80) {
        out[i++] = 0xFFFD;
        break;
      }
      out[i] = text[i];
    }
    out[i] = 0;
    return out;
  }

  const LevorantChar* OfUtf8(sqlite3_value* value) noexcept {
    const unsigned char* const text = sqlite3_value_text(value);
    if (text == nullptr) return nullptr;
    return AsciiPrefix(text, static_cast<std::size_t>(sqlite3_value_bytes(value)));
  }

  // A UTF-16 text as SQLite gives it, but for a BLOB of an odd number of
  // bytes, which SQLite's UTF-16 of it reads to the end, where CAST(income
  // AS TEXT) leaves the last byte out.
  const LevorantChar* OfUtf16(sqlite3_value* value, int type) noexcept {
    if (type == SQLITE_BLOB && sqlite3_value_bytes(value) % 2 != 0) return OfOddBlob(value);
    return static_cast<const LevorantChar*>(sqlite3_value_text16(value));
  }

  // An odd-length BLOB in a UTF-16 database, as CAST(income AS TEXT) reads
  // it: all but its last byte, in the encoding that SQLite takes its bytes
  // to be in, which is the database's, or UTF-8 for a BLOB bound to a
  // parameter or made by a function. A copy of the value converted to
  // UTF-16 tells which: the database's keeps the odd length.
  const LevorantChar* OfOddBlob(sqlite3_value* value) noexcept {
    const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes(value));
    const auto* const data = static_cast<const unsigned char*>(sqlite3_value_blob(value));
    sqlite3_value* const converted = sqlite3_value_dup(value);
    if (data == nullptr || converted == nullptr) {
      sqlite3_value_free(converted);
      return nullptr;
    }
    const LevorantChar* text = nullptr;
    const void* const units = sqlite3_value_text16(converted);
    if (units == nullptr) {
      text = nullptr;
    } else if (static_cast<std::size_t>(sqlite3_value_bytes16(converted)) == bytes) {
      LevorantChar* const out = Room(bytes / 2 + 1);
      if (out != nullptr) {
        std::memcpy(out, units, bytes / 2 * sizeof(LevorantChar));
        out[bytes / 2] = 0;
      }
      text = out;
    } else {
      text = AsciiPrefix(data, bytes - 1);
    }
    sqlite3_value_free(converted);
    return text;
  }

  LevorantChar short_[ShortText];
  LevorantChar* copy_ = nullptr;
};

}  // namespace levorant::sqlite

#endif
