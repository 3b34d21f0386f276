// Writes unsigned integers in decimal straight into UTF-16, first digit
// first, two digits at a time from a table of digit pairs. Usable at
// compile time, so texts made from constants come from the same code.
//
// The digits come from one fixed-point product and then one multiplication
// by 100 per pair, the method of James Anhalt's itoa
// (https://github.com/jeaiii/itoa); the choice of multiplier and shift
// follows Junekey Jeon's analysis of it, "Faster integer formatting - James
// Anhalt (jeaiii)'s algorithm".
#ifndef LEVORANT_NUMBER_TEXT_DIGIT_WRITER_H
#define LEVORANT_NUMBER_TEXT_DIGIT_WRITER_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "levorant.h"
#include "portable/bits.h"

namespace levorant::number_text {

// "00" to "99", two code units per entry.
inline constexpr std::array<LevorantChar, 200> DigitPairs = [] {
  std::array<LevorantChar, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<LevorantChar>(u'0' + i / 10);
    pairs[2 * i + 1] = static_cast<LevorantChar>(u'0' + i % 10);
  }
  return pairs;
}();

constexpr void WriteDigit(LevorantChar* out, std::uint32_t digit) noexcept {
  *out = static_cast<LevorantChar>(u'0' + digit);
}

// The two digits of `pair`, below 100.
constexpr void WritePair(LevorantChar* out, std::size_t pair) noexcept {
  if (portable::IsConstantEvaluated()) {
    out[0] = DigitPairs[2 * pair];
    out[1] = DigitPairs[2 * pair + 1];
  } else {
    // One 32-bit copy, which compilers do not make of the two units above.
    std::memcpy(out, &DigitPairs[2 * pair], 2 * sizeof(LevorantChar));
  }
}

// A fixed-point number with a fraction of Fraction's width, and the
// product type that holds one such number times 100 or times a multiplier
// below 2^width exactly.
template <typename Fraction>
struct Wider;
template <>
struct Wider<std::uint32_t> {
  using Type = std::uint64_t;
};
#if defined(__SIZEOF_INT128__)
template <>
struct Wider<std::uint64_t> {
  __extension__ typedef unsigned __int128 Type;
};
#endif

// 64-bit machines multiply two 64-bit numbers into 128 bits in one
// instruction and take 64-bit fractions; 32-bit machines do that for two
// 32-bit numbers and take 32-bit fractions (their compilers may offer a
// 128-bit type, but as library calls).
#if defined(__SIZEOF_INT128__) && SIZE_MAX > 0xFFFFFFFFu
using NativeFraction = std::uint64_t;
#else
using NativeFraction = std::uint32_t;
#endif

// The constants that turn an integer n below 10^Length into a fixed-point
// value y with a W-bit fraction (W the width of Fraction) whose integer
// part is n's first one (odd Length) or two (even Length) digits and whose
// fraction, F = (y mod 2^W) / 2^W, lies in [r / Divisor, (r + 1) / Divisor)
// for the rest r = n mod Divisor:
//     y = (n * Multiplier + Round) >> Shift.
// Then F * 100, which is exact in the wider type, has the next two digits
// as its integer part and the same property for the digits after them, so
// every further pair costs one multiplication. The shift is the smallest
// that keeps the error below what the fraction may take:
//  - Shift 0, Multiplier = ceil(2^W / Divisor): y - n * 2^W / Divisor is
//    n * (Multiplier * Divisor - 2^W) / Divisor, which must stay below
//    2^W / Divisor;
//  - otherwise Multiplier = ceil(2^(W+Shift) / Divisor) and Round =
//    2^Shift, so y = floor(n * Multiplier / 2^Shift) + 1 lies above
//    n * 2^W / Divisor by less than n / 2^Shift + 1, which must be at most
//    2^W / Divisor.
// With 64-bit fractions the shift is always 0.
template <int Length, typename Fraction>
struct FixedPointDigits {
  // Every constant here is constexpr, so constant-initialized. Where
  // statics are not thread-safe (wasm32-wasi), clang-tidy 14 reads the
  // template's own, dependent initializers as dynamic ones.
  // NOLINTBEGIN(bugprone-dynamic-static-initializers)
  using Product = typename Wider<Fraction>::Type;
  static constexpr int Width = 8 * sizeof(Fraction);
  static_assert(Length >= 3 && Length <= 9,
                "shorter numbers need no product, longer ones are split");
  static constexpr int LeadingDigits = Length % 2 == 1 ? 1 : 2;
  static constexpr int Pairs = (Length - LeadingDigits) / 2;

  static constexpr Product Power(int exponent) {
    Product p = 1;
    for (int i = 0; i < exponent; ++i) p *= 10;
    return p;
  }
  static constexpr Product Limit = Power(Length);  // n < Limit
  static constexpr Product Divisor = Power(Length - LeadingDigits);
  static constexpr Product Word = Product{1} << Width;

  static constexpr bool ExactWithoutShift() {
    const Product m = (Word + Divisor - 1) / Divisor;
    return (Limit - 1) * (m * Divisor - Word) < Word;
  }
  static constexpr int SmallestShift() {
    if (ExactWithoutShift()) return 0;
    int shift = 1;
    while ((Limit + (Product{1} << shift)) * Divisor > (Word << shift)) ++shift;
    return shift;
  }

  static constexpr int Shift = SmallestShift();
  static constexpr Product Multiplier = ((Word << Shift) + Divisor - 1) / Divisor;
  static constexpr Product Round = Shift == 0 ? 0 : Product{1} << Shift;
  // NOLINTEND(bugprone-dynamic-static-initializers)

  // n below 2^32, Multiplier below 2^W and Round at most 2^(W-1): the
  // first product fits in the wider type, and it is one multiplication of
  // two Fraction-wide numbers.
  static_assert(Shift < Width - 1 && Multiplier < Word, "one multiplication");
};

// Makes the compiler take `value` as it is, in a register of its own, and
// emits nothing. gcc otherwise moves the low half of each 128-bit product
// out of the multiplier's register and back, two needless moves a pair.
template <typename T>
inline void KeepInRegister(T& value) noexcept {
#if defined(__GNUC__)
  __asm__("" : "+r"(value));
#else
  static_cast<void>(value);
#endif
}

// Writes n, below 10^Length, as exactly Length digits (leading zeros
// included) with, if `Point`, a '.' before the last two; returns the end.
template <int Length, bool Point = false, typename Fraction = NativeFraction>
constexpr LevorantChar* WriteDigits(LevorantChar* out, std::uint32_t n) noexcept {
  static_assert(!Point || Length >= 3, "a point needs digits before it");
  if constexpr (Length == 1) {
    WriteDigit(out, n);
    return out + 1;
  } else if constexpr (Length == 2) {
    WritePair(out, n);
    return out + 2;
  } else {
    using F = FixedPointDigits<Length, Fraction>;
    using Product = typename F::Product;
    const Product y = (Product{n} * F::Multiplier + F::Round) >> F::Shift;
    if constexpr (F::LeadingDigits == 1) {
      WriteDigit(out, static_cast<std::uint32_t>(y >> F::Width));
    } else {
      WritePair(out, static_cast<std::size_t>(y >> F::Width));
    }
    out += F::LeadingDigits;
    auto fraction = static_cast<Fraction>(y);
    for (int i = 0; i < F::Pairs; ++i) {
      if (Point && i == F::Pairs - 1) *out++ = u'.';
      const Product next = Product{fraction} * 100;
      fraction = static_cast<Fraction>(next);
      if constexpr (sizeof(Fraction) == 8) {
        if (!portable::IsConstantEvaluated()) KeepInRegister(fraction);
      }
      WritePair(out, static_cast<std::size_t>(next >> F::Width));
      out += 2;
    }
    return out;
  }
}

// Writes n in decimal, without leading zeros (a single 0 for zero).
constexpr LevorantChar* WriteUnsigned(LevorantChar* out, std::uint32_t n) noexcept {
  if (n < 10000) {
    if (n < 100) return n < 10 ? WriteDigits<1>(out, n) : WriteDigits<2>(out, n);
    return n < 1000 ? WriteDigits<3>(out, n) : WriteDigits<4>(out, n);
  }
  if (n < 100000000) {
    if (n < 1000000) return n < 100000 ? WriteDigits<5>(out, n) : WriteDigits<6>(out, n);
    return n < 10000000 ? WriteDigits<7>(out, n) : WriteDigits<8>(out, n);
  }
  if (n < 1000000000) return WriteDigits<9>(out, n);
  const std::uint32_t high = n / 1000000000;  // 1 to 4
  WriteDigit(out, high);
  return WriteDigits<9>(out + 1, n - high * 1000000000);
}

}  // namespace levorant::number_text

#endif
