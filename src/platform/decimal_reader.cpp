#include "decimal_reader.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

namespace levorant {
namespace {

// Correct rounding to double never needs more than 767 significant digits
// plus the knowledge that some later digit is not zero, so the reader keeps
// this many and folds the rest into one sticky digit.
constexpr std::size_t KeptDigits = 800;

// Beyond these decimal magnitudes the value is infinite or zero in double,
// and clamping the exponent there keeps every sum below inside int64_t.
constexpr std::int64_t ExponentLimit = std::int64_t{1} << 40;
constexpr std::int64_t OverflowMagnitude = 310;    // value >= 1e309 > DBL_MAX
constexpr std::int64_t UnderflowMagnitude = -330;  // value < 1e-330, rounds to 0

constexpr bool IsSpace(LevorantChar c) noexcept {
  return c == u' ' || (c >= u'\t' && c <= u'\r');
}

constexpr bool IsDigit(LevorantChar c) noexcept { return c >= u'0' && c <= u'9'; }

}  // namespace

double ReadDecimal(const LevorantChar* text) noexcept {
  const LevorantChar* p = text;
  while (IsSpace(*p)) ++p;

  bool negative = false;
  if (*p == u'+' || *p == u'-') {
    negative = *p == u'-';
    ++p;
  }

  // The significant digits, with leading zeros dropped; the value read so
  // far is digits x 10^shift (+ something below the last kept digit when
  // `sticky` is set).
  std::array<char, KeptDigits + 32> buffer;
  std::size_t count = 0;
  std::int64_t shift = 0;
  bool sticky = false;
  bool anyDigit = false;

  for (; IsDigit(*p); ++p) {
    anyDigit = true;
    const char d = static_cast<char>(*p);
    if (count == 0 && d == '0') continue;
    if (count < KeptDigits) {
      buffer[count++] = d;
    } else {
      ++shift;
      sticky |= d != '0';
    }
  }
  if (*p == u'.' && (anyDigit || IsDigit(p[1]))) {
    for (++p; IsDigit(*p); ++p) {
      anyDigit = true;
      const char d = static_cast<char>(*p);
      if (count == 0 && d == '0') {
        --shift;
      } else if (count < KeptDigits) {
        buffer[count++] = d;
        --shift;
      } else {
        sticky |= d != '0';
      }
    }
  }
  if (!anyDigit) return 0.0;

  if (*p == u'e' || *p == u'E') {
    const LevorantChar* q = p + 1;
    bool negativeExponent = false;
    if (*q == u'+' || *q == u'-') {
      negativeExponent = *q == u'-';
      ++q;
    }
    if (IsDigit(*q)) {
      std::int64_t exponent = 0;
      for (; IsDigit(*q); ++q) {
        if (exponent < ExponentLimit) exponent = exponent * 10 + (*q - u'0');
      }
      shift += negativeExponent ? -exponent : exponent;
    }
  }

  const double zero = negative ? -0.0 : 0.0;
  if (count == 0) return zero;
  if (sticky) {
    buffer[count++] = '1';
    --shift;
  }

  // The value lies in [10^(magnitude-1), 10^magnitude).
  const std::int64_t magnitude = shift + static_cast<std::int64_t>(count);
  const double infinity = negative ? -std::numeric_limits<double>::infinity()
                                   : std::numeric_limits<double>::infinity();
  if (magnitude > OverflowMagnitude) return infinity;
  if (magnitude < UnderflowMagnitude) return zero;

  char* const digitsEnd = buffer.data() + count;
  char* end = digitsEnd;
  if (shift != 0) {
    *end++ = 'e';
    end = std::to_chars(end, buffer.data() + buffer.size(), shift).ptr;
  }
  double value = 0.0;
  const std::from_chars_result parsed = std::from_chars(buffer.data(), end, value);
  if (parsed.ec == std::errc::result_out_of_range) return magnitude > 0 ? infinity : zero;
  return negative ? -value : value;
}

}  // namespace levorant
