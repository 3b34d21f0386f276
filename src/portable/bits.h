// The compiler built-ins that the library and the command-line host use,
// each with a portable C++17 fallback: GCC and Clang get the built-in (one
// instruction, or work done at compile time), any other compiler the
// fallback. Building with LEVORANT_PORTABLE_BUILTINS defined (the CMake
// option of that name) takes the fallbacks everywhere, so that the test
// suite and the conversion proofs prove them as they prove the built-ins.
#ifndef LEVORANT_PORTABLE_BITS_H
#define LEVORANT_PORTABLE_BITS_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if !defined(LEVORANT_PORTABLE_BUILTINS) && (defined(__GNUC__) || defined(__clang__))
#define LEVORANT_HAS_BUILTINS 1
#endif

namespace levorant::portable {

// The fallbacks, always compiled so that a test can compare them with the
// built-ins in one program.
namespace fallback {

// Zero bits above the highest set bit of `value`, which is not 0.
constexpr int CountLeadingZeros64(std::uint64_t value) noexcept {
  int zeros = 0;
  for (int step = 32; step != 0; step /= 2) {
    if (value >> (64 - step) == 0) {
      zeros += step;
      value <<= step;
    }
  }
  return zeros;
}

// Zero bits below the lowest set bit of `value`, which is not 0.
constexpr int CountTrailingZeros32(std::uint32_t value) noexcept {
  int zeros = 0;
  for (int step = 16; step != 0; step /= 2) {
    if ((value & ((std::uint32_t{1} << step) - 1)) == 0) {
      zeros += step;
      value >>= step;
    }
  }
  return zeros;
}

// The IEEE 754 bits of a float that is a number other than zero, by
// arithmetic, which C++17 allows at compile time: multiplying and dividing
// by powers of two is exact in double for every float, so the exponent and
// the mantissa come out exactly.
constexpr std::uint32_t BitsOfNonZeroNumber(float value) noexcept {
  constexpr double Powers[] = {0x1p128, 0x1p64, 0x1p32, 0x1p16, 0x1p8, 0x1p4, 0x1p2, 0x1p1};
  constexpr int Steps[] = {128, 64, 32, 16, 8, 4, 2, 1};
  const std::uint32_t sign = value < 0.0f ? std::uint32_t{1} << 31 : 0;
  double magnitude = value < 0.0f ? -static_cast<double>(value) : static_cast<double>(value);
  int exponent = 0;  // |value| = magnitude x 2^exponent, magnitude brought into [1, 2)
  for (int i = 0; i < 8; ++i) {
    if (magnitude >= Powers[i]) {
      magnitude /= Powers[i];
      exponent += Steps[i];
    } else if (magnitude * Powers[i] < 2.0) {
      magnitude *= Powers[i];
      exponent -= Steps[i];
    }
  }
  if (exponent < -126) {  // subnormal: |value| = mantissa x 2^-149
    for (int e = -149; e < exponent; ++e) magnitude *= 2.0;
    return sign | static_cast<std::uint32_t>(magnitude);
  }
  const auto mantissa = static_cast<std::uint32_t>((magnitude - 1.0) * 0x1p23);
  return sign | static_cast<std::uint32_t>(exponent + 127) << 23 | mantissa;
}

// The IEEE 754 bits of any float. Numbers other than zero, and infinities,
// at compile time too; zeros and NaNs at run time only (their sign and
// payload take a copy of the bytes), which is all the library needs.
constexpr std::uint32_t FloatBits(float value) noexcept {
  if (value != value || value == 0.0f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
  }
  constexpr float Largest = 3.40282346638528859812e+38f;
  if (value > Largest) return 0x7F800000u;
  if (value < -Largest) return 0xFF800000u;
  return BitsOfNonZeroNumber(value);
}

// Whether the caller is being evaluated at compile time. Without the
// built-in there is no way to tell in C++17, so the fallback always says
// yes: callers use this only to choose between two equal ways of doing the
// same thing, the one for compile time being valid at run time as well.
constexpr bool IsConstantEvaluated() noexcept { return true; }

// Declares that `condition` holds, a fact of the caller's that the compiler
// cannot see (one kept by code in another file), so that it leaves out the
// code for the other case. The condition must hold: with the built-in the
// behaviour would be undefined; the fallback checks it and ends the
// program, so the suite run on the fallbacks checks every such fact too.
inline void Assume(bool condition) noexcept {
  if (!condition) std::abort();
}

}  // namespace fallback

#if defined(LEVORANT_HAS_BUILTINS)

constexpr int CountLeadingZeros64(std::uint64_t value) noexcept { return __builtin_clzll(value); }
constexpr int CountTrailingZeros32(std::uint32_t value) noexcept { return __builtin_ctz(value); }
constexpr std::uint32_t FloatBits(float value) noexcept {
  return __builtin_bit_cast(std::uint32_t, value);
}
constexpr bool IsConstantEvaluated() noexcept { return __builtin_is_constant_evaluated(); }
inline void Assume(bool condition) noexcept {
  if (!condition) __builtin_unreachable();
}

#else

using fallback::Assume;
using fallback::CountLeadingZeros64;
using fallback::CountTrailingZeros32;
using fallback::FloatBits;
using fallback::IsConstantEvaluated;

#endif

}  // namespace levorant::portable

#endif
