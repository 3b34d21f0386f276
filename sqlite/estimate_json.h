// The text of one estimate as the JSON object that tax_estimate returns:
// {"income":100000.00,"tax":22000.00,"rate_percent":22.00}, each amount
// written as the sentence shows it, as every host writes a JSON amount.
#ifndef LEVORANT_SQLITE_ESTIMATE_JSON_H
#define LEVORANT_SQLITE_ESTIMATE_JSON_H

#include <cstddef>
#include <cstring>
#include <string_view>

#include "calculator/estimate.h"
#include "formats/json_values.h"
#include "levorant.h"
#include "number_text/fixed_format.h"

namespace levorant::sqlite {

namespace estimate_json {

inline constexpr char Income[] = "{\"income\":";
inline constexpr char Tax[] = ",\"tax\":";
inline constexpr char RatePercent[] = ",\"rate_percent\":";
inline constexpr char End[] = "}";

template <std::size_t Size>
inline char* Append(char* out, const char (&text)[Size]) noexcept {
  std::memcpy(out, text, Size - 1);
  return out + Size - 1;
}

// Writes `amount` as "%.2f" does, the digits of the library's formatter
// narrowed to ASCII, as the JSON number that every host writes for it
// (formats::WriteJsonAmount: an infinity as 1e999 or -1e999, an amount of
// 2^63 or more in magnitude with an exponent).
inline char* AppendAmount(char* out, float amount) noexcept {
  LevorantChar digits[number_text::FixedFormatCapacity];
  const LevorantChar* const end = number_text::FormatFixed2(digits, amount);
  char text[number_text::FixedFormatCapacity];
  std::size_t size = 0;
  for (const LevorantChar* digit = digits; digit != end; ++digit) {
    text[size++] = static_cast<char>(*digit);
  }
  return formats::WriteJsonAmount(std::string_view(text, size), out);
}

}  // namespace estimate_json

// Room for the longest object: the words and three amounts.
inline constexpr std::size_t EstimateJsonCapacity =
    sizeof estimate_json::Income + sizeof estimate_json::Tax + sizeof estimate_json::RatePercent +
    sizeof estimate_json::End + 3 * formats::JsonAmountRoom(number_text::FixedFormatCapacity);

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
