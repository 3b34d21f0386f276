// The text of one estimate as the JSON object that tax_estimate returns:
// {"income":100000.00,"tax":22000.00,"rate_percent":22.00}, each amount
// written as the sentence shows it.
#ifndef LEVORANT_SQLITE_ESTIMATE_JSON_H
#define LEVORANT_SQLITE_ESTIMATE_JSON_H

#include <cstddef>
#include <cstring>

#include "calculator/estimate.h"
#include "levorant.h"
#include "number_text/fixed_format.h"

namespace levorant::sqlite {

namespace estimate_json {

inline constexpr char Income[] = "{\"income\":";
inline constexpr char Tax[] = ",\"tax\":";
inline constexpr char RatePercent[] = ",\"rate_percent\":";
inline constexpr char End[] = "}";

// What JSON has for an amount that is not finite. JSON has no infinity:
// a number too large for a double is what SQLite's JSON functions (and
// most JSON readers) read as one. The reader never gives a NaN, so none
// is ever written; it would be null.
inline constexpr char Infinity[] = "9e999";
inline constexpr char NotANumber[] = "null";

template <std::size_t Size>
inline char* Append(char* out, const char (&text)[Size]) noexcept {
  std::memcpy(out, text, Size - 1);
  return out + Size - 1;
}

// Writes `amount` as "%.2f" does, the digits of the library's formatter
// narrowed to ASCII.
inline char* AppendAmount(char* out, float amount) noexcept {
  LevorantChar digits[number_text::FixedFormatCapacity];
  const LevorantChar* const end = number_text::FormatFixed2(digits, amount);
  const bool negative = digits[0] == u'-';
  if (digits[negative] == u'n') return Append(out, NotANumber);
  if (digits[negative] == u'i') {
    if (negative) *out++ = '-';
    return Append(out, Infinity);
  }
  for (const LevorantChar* digit = digits; digit != end; ++digit) {
    *out++ = static_cast<char>(*digit);
  }
  return out;
}

}  // namespace estimate_json

// Room for the longest object: the words and three amounts.
inline constexpr std::size_t EstimateJsonCapacity =
    sizeof estimate_json::Income + sizeof estimate_json::Tax + sizeof estimate_json::RatePercent +
    sizeof estimate_json::End + 3 * number_text::FixedFormatCapacity;

// Writes the object into `out`, which has EstimateJsonCapacity bytes, and
// returns the end of it (no terminator).
inline char* WriteEstimateJson(char* out, const calculator::Estimate& estimate) noexcept {
  using namespace estimate_json;
  out = Append(out, Income);
  out = AppendAmount(out, estimate.income);
  out = Append(out, Tax);
  out = AppendAmount(out, estimate.tax);
  out = Append(out, RatePercent);
  out = AppendAmount(out, estimate.rate_percent);
  return Append(out, End);
}

}  // namespace levorant::sqlite

#endif
