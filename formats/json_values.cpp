#include "json_values.h"

#include <cstring>
#include <iterator>

namespace levorant::formats {
namespace {

// 2^63, the least magnitude that is written with an exponent: a reader that
// takes the digits before the point as a 64-bit integer (pandas 1.5) fails
// on less than -2^63 and on 2^64 or more.
constexpr std::string_view TwoToThe63 = "9223372036854775808";

char* Put(char* out, std::string_view text) noexcept {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

char* WriteJsonAmount(std::string_view amount, char* out) noexcept {
  const bool negative = !amount.empty() && amount[0] == '-';
  const std::string_view body = amount.substr(negative ? 1 : 0);
  if (body == "inf") return Put(out, negative ? "-1e999" : "1e999");
  if (body == "nan") return Put(out, "null");
  const std::size_t point = std::min(body.find('.'), body.size());
  const std::string_view whole = body.substr(0, point);
  if (whole.size() < TwoToThe63.size() ||
      (whole.size() == TwoToThe63.size() && whole < TwoToThe63)) {
    return Put(out, amount);
  }
  // The digits d1 d2 ... as d1.d2...eN, without the zeros at their end.
  std::string_view fraction = point < body.size() ? body.substr(point + 1) : std::string_view();
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string_view rest = whole.substr(1);
  if (fraction.empty()) {
    while (!rest.empty() && rest.back() == '0') rest.remove_suffix(1);
  }
  if (negative) *out++ = '-';
  *out++ = whole[0];
  if (!rest.empty() || !fraction.empty()) {
    *out++ = '.';
    out = Put(out, rest);
    out = Put(out, fraction);
  }
  *out++ = 'e';
  // The exponent: whole.size() - 1, in decimal.
  char digits[20];
  char* digit = std::end(digits);
  for (std::size_t exponent = whole.size() - 1; exponent != 0 || digit == std::end(digits);
       exponent /= 10) {
    *--digit = static_cast<char>('0' + exponent % 10);
  }
  return Put(out, std::string_view(digit, static_cast<std::size_t>(std::end(digits) - digit)));
}

}  // namespace levorant::formats
