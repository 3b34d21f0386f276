// Deterministic generators of income texts for the differential tests: texts
// of every shape the reader's grammar has (and many it rejects), decimal
// forms of random single and double values, incomes next to the bracket
// bounds, and exact halfway points between two doubles followed by digits
// far beyond the first 800 significant ones.
#ifndef LEVORANT_TESTS_TEXT_GENERATOR_H
#define LEVORANT_TESTS_TEXT_GENERATOR_H

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "reference_port.h"
#include "test_support.h"

namespace levorant_test {

// A small fixed generator (SplitMix64), so every platform draws the same texts.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n).
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(Next() % n); }
  bool OneIn(std::uint32_t n) { return Below(n) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<std::uint32_t>(N))];
  }

 private:
  std::uint64_t state_;
};

inline void AppendDigits(Random& random, Text& text, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    text.push_back(static_cast<LevorantChar>(u'0' + random.Below(10)));
  }
}

inline std::uint32_t DigitCount(Random& random) {
  if (random.OneIn(40)) return 780 + random.Below(60);  // around the 800 kept digits
  if (random.OneIn(8)) return random.Below(40);
  return random.Below(9);
}

// Code units that may follow or precede a number: ASCII that ends or
// continues it, look-alike digits and signs, white space of other kinds and
// lone surrogates.
inline LevorantChar NoiseUnit(Random& random) {
  static const char16_t units[] = {u'x',   u'e',   u'E',   u'.',   u',',   u'+',   u'-',   u' ',
                                   u'\t',  u'\n',  u'\v',  u'\f',  u'\r',  u'0',   u'9',   u'i',
                                   u'n',   u'a',   u'?',   u'_',   0x00A0, 0x2212, 0xFF11, 0x0661,
                                   0x06F1, 0x00B9, 0x3000, 0x2009, 0xD800, 0xDBFF, 0xDC00, 0xDFFF,
                                   0xFFFD, 0xFEFF, 0x0085, 0x00E9, 0x0080};
  return static_cast<LevorantChar>(random.Pick(units));
}

// A text built from the pieces of the grammar, each present or not, with
// now and then a piece left out, doubled or broken by a stray unit.
inline Text GrammarText(Random& random) {
  Text text;
  if (random.OneIn(3)) {
    static const char16_t spaces[] = {u' ', u'\t', u'\n', u'\v', u'\f', u'\r'};
    for (std::uint32_t n = 1 + random.Below(4); n > 0; --n) text.push_back(random.Pick(spaces));
  }
  if (random.OneIn(12)) text.push_back(NoiseUnit(random));
  if (random.OneIn(3)) text.push_back(random.OneIn(2) ? u'-' : u'+');
  if (random.OneIn(30)) text.push_back(random.OneIn(2) ? u'-' : u'+');
  if (random.OneIn(6)) text.append(static_cast<std::size_t>(random.Below(30)), u'0');
  AppendDigits(random, text, DigitCount(random));
  if (random.OneIn(2)) {
    text.push_back(u'.');
    if (random.OneIn(6)) text.append(static_cast<std::size_t>(random.Below(400)), u'0');
    AppendDigits(random, text, DigitCount(random));
  }
  if (random.OneIn(2)) {
    text.push_back(random.OneIn(2) ? u'e' : u'E');
    if (random.OneIn(2)) text.push_back(random.OneIn(2) ? u'-' : u'+');
    if (random.OneIn(10)) text.append(static_cast<std::size_t>(random.Below(30)), u'0');
    // Exponents from tiny to far beyond any range.
    std::uint32_t digits = random.Below(4);
    if (random.OneIn(20)) digits = 5 + random.Below(25);
    AppendDigits(random, text, digits);
  }
  for (std::uint32_t n = random.OneIn(2) ? random.Below(4) : 0; n > 0; --n) {
    if (random.OneIn(3)) {
      AppendDigits(random, text, 1 + random.Below(3));
    } else {
      text.push_back(NoiseUnit(random));
    }
  }
  return text;
}

// The fraction in [0.5, 1) of a finite nonzero value, with its sign.
inline double Fraction(double value) {
  int exponent = 0;
  return std::frexp(value, &exponent);
}

// A double from random bits (finite), or a single widened.
inline double RandomDouble(Random& random, bool single) {
  for (;;) {
    if (single) {
      const auto bits = static_cast<std::uint32_t>(random.Next());
      float value;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) return static_cast<double>(value);
    } else {
      const std::uint64_t bits = random.Next();
      double value;
      std::memcpy(&value, &bits, sizeof value);
      if (std::isfinite(value)) return value;
    }
  }
}

// A random single or double printed in one of the forms the grammar takes.
inline Text PrintedNumberText(Random& random) {
  const bool single = random.OneIn(2);
  double value = RandomDouble(random, single);
  if (random.OneIn(2)) value = std::ldexp(Fraction(value), static_cast<int>(random.Below(45)) - 10);
  char buffer[2048];
  switch (random.Below(5)) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%.9g", value);
      break;
    case 1:
      std::snprintf(buffer, sizeof buffer, "%.17g", value);
      break;
    case 2:
      std::snprintf(buffer, sizeof buffer, "%.*e", static_cast<int>(random.Below(30)), value);
      break;
    case 3:
      std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(random.Below(12)), value);
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%.3f", static_cast<double>(static_cast<float>(value)));
      break;
  }
  return AsciiText(buffer);
}

// Incomes next to the bracket bounds of all tables (the reference port's):
// the bound itself, one dollar more, a few floats either side, and fractions
// inside the gaps.
inline Text NearBoundText(Random& random) {
  static const std::vector<float> bounds = levorant_reference::DistinctUpperBounds();
  float value = bounds[random.Below(static_cast<std::uint32_t>(bounds.size()))] +
                static_cast<float>(random.Below(2));
  for (int steps = static_cast<int>(random.Below(7)) - 3; steps != 0; steps += steps < 0 ? 1 : -1) {
    value = std::nextafter(value, steps < 0 ? -INFINITY : INFINITY);
  }
  char buffer[64];
  switch (random.Below(4)) {
    case 0:
      std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
      break;
    case 1:
      std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
      break;
    case 2:
      std::snprintf(buffer, sizeof buffer, "%.0f.%02u", std::floor(static_cast<double>(value)),
                    random.Below(100));
      break;
    default:
      std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
      break;
  }
  return AsciiText(buffer);
}

// The exact decimal digits of the halfway point between a positive double
// and the next one up, as an integer string and a count of decimals.
inline void HalfwayDigits(double value, std::string& digits, int& decimals) {
  int exponent = 0;
  const double fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
  std::uint64_t mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  exponent -= 53;
  if (exponent < -1074) {  // subnormal: fewer mantissa bits
    mantissa >>= (-1074 - exponent);
    exponent = -1074;
  }
  // Halfway = (2 * mantissa + 1) * 2^(exponent - 1).
  std::vector<std::uint32_t> limbs;  // base 1e9, least significant first
  std::uint64_t odd = 2 * mantissa + 1;
  while (odd != 0) {
    limbs.push_back(static_cast<std::uint32_t>(odd % 1000000000u));
    odd /= 1000000000u;
  }
  const auto multiply = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % 1000000000u);
      carry = product / 1000000000u;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000u));
      carry /= 1000000000u;
    }
  };
  int binary = exponent - 1;
  decimals = 0;
  for (; binary >= 30; binary -= 30) multiply(1u << 30);
  for (; binary > 0; --binary) multiply(2);
  // 2^-k = 5^k / 10^k
  for (; binary <= -13; binary += 13, decimals += 13) multiply(1220703125u);  // 5^13
  for (; binary < 0; ++binary, ++decimals) multiply(5);
  char part[16];
  std::snprintf(part, sizeof part, "%u", limbs.back());
  digits = part;
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::snprintf(part, sizeof part, "%09u", limbs[i]);
    digits += part;
  }
}

// Exactly halfway between two doubles, or just above or below it with the
// difference in a digit some 900 places further on: only a reader that
// keeps track of every digit beyond its 800 gets these right.
inline Text HalfwayText(Random& random) {
  double value = std::fabs(RandomDouble(random, random.OneIn(4)));
  if (value == 0 || std::isinf(std::nextafter(value, INFINITY))) value = 1.0;
  if (random.OneIn(3)) value = std::ldexp(Fraction(value), static_cast<int>(random.Below(60)) - 20);
  std::string digits;
  int decimals = 0;
  HalfwayDigits(value, digits, decimals);
  const std::uint32_t far = 800 + random.Below(300);
  switch (random.Below(3)) {
    case 0:
      break;  // exactly halfway
    case 1:
      digits += std::string(far, '0') + "1";
      decimals += static_cast<int>(far) + 1;
      break;
    default: {  // a hair below halfway
      std::size_t i = digits.size();
      while (digits[--i] == '0') digits[i] = '9';
      --digits[i];
      digits += std::string(far, '9');
      decimals += static_cast<int>(far);
    }
  }
  std::string text = random.OneIn(2) ? "-" : "";
  if (random.OneIn(2)) {
    text += digits + "e" + std::to_string(-decimals);
  } else if (decimals >= static_cast<int>(digits.size())) {
    text += "0." + std::string(static_cast<std::size_t>(decimals) - digits.size(), '0') + digits;
  } else {
    const std::size_t point = digits.size() - static_cast<std::size_t>(decimals);
    text += digits.substr(0, point) + "." + digits.substr(point);
  }
  return AsciiText(text);
}

// One text of any of the kinds above.
inline Text AnyIncomeText(Random& random) {
  switch (random.Below(10)) {
    case 0:
    case 1:
    case 2:
    case 3:
      return GrammarText(random);
    case 4:
    case 5:
      return PrintedNumberText(random);
    case 6:
    case 7:
      return NearBoundText(random);
    default:
      return HalfwayText(random);
  }
}

}  // namespace levorant_test

#endif
