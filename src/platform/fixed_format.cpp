#include "fixed_format.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace levorant {
namespace {

constexpr int MantissaBits = 23;
constexpr int ExponentBias = 127 + MantissaBits;  // value = mantissa * 2^(biased - this)
constexpr std::uint32_t ExponentMask = 0xFF;

// Up to this binary exponent a whole amount, mantissa * 2^exponent with a
// mantissa below 2^24, fits in 64 bits; above it the amount is written from
// base 10^9 limbs.
constexpr int LargestWordExponent = 64 - 24;
// Amounts with 1 to 31 fraction bits: biased exponents from 150 - 31 = 119
// (2^-8, less than half a cent below it) to 149.
constexpr std::uint32_t LargestFractionBits = 31;
constexpr std::uint32_t SmallestCentsBiased =
    static_cast<std::uint32_t>(ExponentBias) - LargestFractionBits;

// "00" to "99", two code units per entry.
constexpr std::array<LevorantChar, 200> DigitPairs = [] {
  std::array<LevorantChar, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[static_cast<std::size_t>(2 * i)] = static_cast<LevorantChar>(u'0' + i / 10);
    pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<LevorantChar>(u'0' + i % 10);
  }
  return pairs;
}();

constexpr std::array<std::uint64_t, 20> PowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;
  }
  return powers;
}();

inline void WritePair(LevorantChar* out, unsigned pair) noexcept {
  std::memcpy(out, &DigitPairs[2 * pair], 2 * sizeof(LevorantChar));
}

// Number of decimal digits of n, 1 for 0. n | 1 has as many digits as n
// and is never 0.
inline int DigitCount(std::uint64_t n) noexcept {
  n |= 1;
  const int bits = 64 - __builtin_clzll(n);
  const int t = (bits * 1233) >> 12;  // floor(bits * log10(2)), at most one too big
  return t - (n < PowersOfTen[static_cast<std::size_t>(t)]) + 1;
}

inline int DigitCount(std::uint32_t n) noexcept {
  n |= 1;
  const int bits = 32 - __builtin_clz(n);
  const int t = (bits * 1233) >> 12;
  return t - (n < PowersOfTen[static_cast<std::size_t>(t)]) + 1;
}

// Writes exactly `digits` digits of n (leading zeros included), ending at
// `end`.
inline void WriteDigitsBackwards(LevorantChar* end, std::uint64_t n, int digits) noexcept {
  while (digits >= 2) {
    end -= 2;
    WritePair(end, static_cast<unsigned>(n % 100));
    n /= 100;
    digits -= 2;
  }
  if (digits != 0) end[-1] = static_cast<LevorantChar>(u'0' + n);
}

// n in decimal, without leading zeros, in 32-bit arithmetic.
inline LevorantChar* WriteWhole(LevorantChar* out, std::uint32_t n) noexcept {
  LevorantChar* const end = out + DigitCount(n);
  LevorantChar* p = end;
  while (n >= 100) {
    p -= 2;
    WritePair(p, n % 100);
    n /= 100;
  }
  if (n >= 10) {
    WritePair(p - 2, n);
  } else {
    p[-1] = static_cast<LevorantChar>(u'0' + n);
  }
  return end;
}

inline LevorantChar* WriteWhole(LevorantChar* out, std::uint64_t n) noexcept {
  if (n <= 0xFFFFFFFFu) return WriteWhole(out, static_cast<std::uint32_t>(n));
  const int digits = DigitCount(n);
  WriteDigitsBackwards(out + digits, n, digits);
  return out + digits;
}

inline LevorantChar* WriteCents(LevorantChar* out, std::uint32_t cents) noexcept {
  out[0] = u'.';
  WritePair(out + 1, cents);
  return out + 3;
}

// mantissa * 2^exponent for exponents beyond LargestWordExponent (amounts of
// at least 2^64, all whole): exact in base 10^9 limbs, least significant
// first. The largest float is below 10^39, so five limbs hold it.
LevorantChar* WriteHuge(LevorantChar* out, std::uint32_t mantissa, int exponent) noexcept {
  constexpr std::uint64_t LimbBase = 1000000000;
  std::array<std::uint64_t, 5> limbs{mantissa};  // a mantissa is below 2^24 < 10^9
  std::size_t used = 1;
  while (exponent > 0) {
    const int step = exponent < 32 ? exponent : 32;  // limb * 2^32 + carry < 2^64
    exponent -= step;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t t = (limbs[i] << step) + carry;
      limbs[i] = t % LimbBase;
      carry = t / LimbBase;
    }
    while (carry != 0) {
      limbs[used++] = carry % LimbBase;
      carry /= LimbBase;
    }
  }
  out = WriteWhole(out, limbs[used - 1]);
  for (std::size_t i = used - 1; i-- > 0;) {
    out += 9;
    WriteDigitsBackwards(out, limbs[i], 9);
  }
  return WriteCents(out, 0);
}

}  // namespace

LevorantChar* FormatFixed2(LevorantChar* out, float value) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  *out = u'-';
  out += bits >> 31;  // any negative value, -0 included
  const std::uint32_t biased = (bits >> MantissaBits) & ExponentMask;
  const std::uint32_t mantissa = (bits & ((std::uint32_t{1} << MantissaBits) - 1)) |
                                 (std::uint32_t{1} << MantissaBits);

  // Most amounts: normal, at least 2^-8 and below 2^23, so with 1 to 31
  // fraction bits. Their total in cents, mantissa * 100 / 2^fractionBits
  // rounded to nearest with ties to even, fits in 32 bits.
  if (biased - SmallestCentsBiased < LargestFractionBits) {
    const std::uint32_t fractionBits = static_cast<std::uint32_t>(ExponentBias) - biased;
    const std::uint32_t scaled = mantissa * 100;  // below 2^31
    const std::uint32_t half = std::uint32_t{1} << (fractionBits - 1);
    const std::uint32_t odd = (scaled >> fractionBits) & 1;
    const std::uint32_t cents = (scaled + half - 1 + odd) >> fractionBits;
    return WriteCents(WriteWhole(out, cents / 100), cents % 100);
  }
  if (biased < SmallestCentsBiased) {
    // Zero, subnormal, or below 2^-8: less than half a cent.
    static constexpr LevorantChar Zero[4] = {u'0', u'.', u'0', u'0'};
    std::memcpy(out, Zero, sizeof Zero);
    return out + 4;
  }
  if (biased == ExponentMask) {
    static constexpr LevorantChar Infinity[3] = {u'i', u'n', u'f'};
    static constexpr LevorantChar NotANumber[3] = {u'n', u'a', u'n'};
    std::memcpy(out, mantissa != (std::uint32_t{1} << MantissaBits) ? NotANumber : Infinity,
                sizeof Infinity);
    return out + 3;
  }
  // Whole amounts from 2^23 on.
  const int exponent = static_cast<int>(biased) - ExponentBias;
  if (exponent > LargestWordExponent) return WriteHuge(out, mantissa, exponent);
  return WriteCents(WriteWhole(out, std::uint64_t{mantissa} << exponent), 0);
}

}  // namespace levorant
