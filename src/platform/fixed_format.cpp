#include "fixed_format.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace levorant {
namespace {

constexpr int MantissaBits = 23;
constexpr int ExponentBias = 127 + MantissaBits;  // value = mantissa * 2^(biased - this)
constexpr std::uint32_t ExponentMask = 0xFF;

// Up to this binary exponent an integral value times 100 fits in 64 bits
// (mantissa < 2^24, 100 < 2^7); above it, values are at least 2^56 dollars
// and go to the standard formatter.
constexpr int LargestIntegerExponent = 64 - 24 - 7;
// From this many fraction bits on, mantissa * 100 / 2^bits < 2^31 / 2^32,
// which rounds to zero cents.
constexpr int ZeroCentsFractionBits = 32;

char* WriteCents(char* out, std::uint64_t cents) noexcept {
  constexpr std::size_t DollarDigits = 20;  // up to 2^64
  out = std::to_chars(out, out + DollarDigits, cents / 100).ptr;
  const auto c = static_cast<unsigned>(cents % 100);
  *out++ = '.';
  *out++ = static_cast<char>('0' + c / 10);
  *out++ = static_cast<char>('0' + c % 10);
  return out;
}

}  // namespace

char* FormatFixed2(char* out, float value) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> MantissaBits) & ExponentMask;
  const std::uint32_t fraction = bits & ((std::uint32_t{1} << MantissaBits) - 1);

  if (negative) *out++ = '-';
  if (biased == ExponentMask) {
    const char* word = fraction != 0 ? "nan" : "inf";
    std::memcpy(out, word, 3);
    return out + 3;
  }

  const std::uint64_t mantissa =
      biased != 0 ? (fraction | (std::uint32_t{1} << MantissaBits)) : fraction;
  const int exponent = biased != 0 ? static_cast<int>(biased) - ExponentBias : 1 - ExponentBias;

  if (exponent >= 0) {
    if (exponent > LargestIntegerExponent) {
      const double magnitude = negative ? -static_cast<double>(value) : static_cast<double>(value);
      return std::to_chars(out, out + FixedFormatCapacity - 1, magnitude, std::chars_format::fixed, 2)
          .ptr;
    }
    return WriteCents(out, (mantissa << exponent) * 100);
  }

  const int fractionBits = -exponent;
  if (fractionBits >= ZeroCentsFractionBits) return WriteCents(out, 0);
  // cents = mantissa * 100 / 2^fractionBits, rounded to nearest, ties to even.
  const std::uint64_t scaled = mantissa * 100;
  std::uint64_t cents = scaled >> fractionBits;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << fractionBits) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
  if (remainder > half || (remainder == half && (cents & 1) != 0)) ++cents;
  return WriteCents(out, cents);
}

}  // namespace levorant
