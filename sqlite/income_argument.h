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
  // A text of fewer bytes is copied here; a longer one is converted by
  // SQLite.
  static constexpr std::size_t ShortText = 128;

  // A UTF-8 text read in place: its bytes as code units up to the first
  // that is not ASCII, which becomes U+FFFD and ends it. The reader takes
  // ASCII units only, and any other unit ends a number, so the value read
  // is that of the whole text converted, without SQLite converting it (an
  // allocation a row). A NUL ends the text for both.
  const LevorantChar* OfUtf8(sqlite3_value* value) noexcept {
    const auto* const text = sqlite3_value_text(value);
    if (text == nullptr) return nullptr;
    const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes(value));
    if (bytes >= ShortText) return static_cast<const LevorantChar*>(sqlite3_value_text16(value));
    std::size_t i = 0;
    for (; i < bytes && text[i] != 0; ++i) {
      if (text[i] >= 0x80) {
        short_[i++] = 0xFFFD;
        break;
      }
      short_[i] = text[i];
    }
    short_[i] = 0;
    return short_;
  }

  // A UTF-16 text as SQLite gives it. A BLOB of an odd number of bytes is
  // read as CAST(income AS TEXT) reads it, without the last byte: SQLite's
  // UTF-16 of it keeps that byte, which its terminator makes a code unit.
  const LevorantChar* OfUtf16(sqlite3_value* value, int type) noexcept {
    const void* const text = sqlite3_value_text16(value);
    if (text == nullptr) return nullptr;
    const auto bytes = static_cast<std::size_t>(sqlite3_value_bytes16(value));
    if (type != SQLITE_BLOB || bytes % 2 == 0) return static_cast<const LevorantChar*>(text);
    const std::size_t units = bytes / 2;
    LevorantChar* out = short_;
    if (units >= ShortText) {
      copy_ = static_cast<LevorantChar*>(sqlite3_malloc64((units + 1) * sizeof(LevorantChar)));
      if (copy_ == nullptr) return nullptr;
      out = copy_;
    }
    std::memcpy(out, text, units * sizeof(LevorantChar));
    out[units] = 0;
    return out;
  }

  LevorantChar short_[ShortText];
  LevorantChar* copy_ = nullptr;
};

}  // namespace levorant::sqlite

#endif
