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
// From this many fraction bits on, the amount is below 2^24 / 2^32 = 2^-8,
// less than half a cent: it rounds to zero cents. Below it, the fraction
// times 100 fits in 64 bits.
constexpr int ZeroCentsFractionBits = 32;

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

inline LevorantChar* WriteWhole(LevorantChar* out, std::uint64_t n) noexcept {
  const int digits = DigitCount(n);
  if (n <= 0xFFFFFFFFu) {
    // 32-bit arithmetic where it suffices: most amounts.
    auto small = static_cast<std::uint32_t>(n);
    LevorantChar* end = out + digits;
    LevorantChar* p = end;
    while (small >= 100) {
      p -= 2;
      WritePair(p, small % 100);
      small /= 100;
    }
    if (small >= 10) {
      WritePair(p - 2, small);
    } else {
      p[-1] = static_cast<LevorantChar>(u'0' + small);
    }
    return end;
  }
  WriteDigitsBackwards(out + digits, n, digits);
  return out + digits;
}

inline LevorantChar* WriteCents(LevorantChar* out, unsigned cents) noexcept {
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
  const std::uint32_t biased = (bits >> MantissaBits) & ExponentMask;
  const std::uint32_t fraction = bits & ((std::uint32_t{1} << MantissaBits) - 1);

  if ((bits >> 31) != 0) *out++ = u'-';
  if (biased == ExponentMask) {
    static constexpr LevorantChar Infinity[3] = {u'i', u'n', u'f'};
    static constexpr LevorantChar NotANumber[3] = {u'n', u'a', u'n'};
    std::memcpy(out, fraction != 0 ? NotANumber : Infinity, sizeof Infinity);
    return out + 3;
  }

  const std::uint32_t mantissa =
      biased != 0 ? (fraction | (std::uint32_t{1} << MantissaBits)) : fraction;
  const int exponent = biased != 0 ? static_cast<int>(biased) - ExponentBias : 1 - ExponentBias;

  if (exponent >= 0) {
    if (exponent > LargestWordExponent) return WriteHuge(out, mantissa, exponent);
    return WriteCents(WriteWhole(out, std::uint64_t{mantissa} << exponent), 0);
  }

  const int fractionBits = -exponent;
  if (fractionBits >= ZeroCentsFractionBits) {
    out[0] = u'0';
    return WriteCents(out + 1, 0);
  }
  // Whole dollars, and the fraction in cents rounded to nearest, ties to even.
  std::uint32_t dollars = mantissa >> fractionBits;
  const std::uint64_t rest = mantissa & ((std::uint64_t{1} << fractionBits) - 1);
  const std::uint64_t scaled = rest * 100;
  auto cents = static_cast<unsigned>(scaled >> fractionBits);
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << fractionBits) - 1);
  const std::uint64_t half = std::uint64_t{1} << (fractionBits - 1);
  if (remainder > half || (remainder == half && (cents & 1) != 0)) ++cents;
  if (cents == 100) {
    cents = 0;
    ++dollars;
  }
  return WriteCents(WriteWhole(out, dollars), cents);
}

}  // namespace levorant
