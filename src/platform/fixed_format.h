// Writes an amount as C's printf("%.2f") does in the C locale.
#ifndef LEVORANT_PLATFORM_FIXED_FORMAT_H
#define LEVORANT_PLATFORM_FIXED_FORMAT_H

#include <cstddef>

namespace levorant {

// Room that FormatFixed2 may need: sign, the 39 integer digits of the
// largest float, the point and two decimals.
inline constexpr std::size_t FixedFormatCapacity = 48;

// Writes `value` with exactly two decimals, rounded to the nearest cent on
// its exact binary value with ties to even, no grouping, a leading '-' for
// any negative value (also -0 and amounts that round to zero), and "inf",
// "-inf", "nan" or "-nan" for the special values. `out` needs
// FixedFormatCapacity chars; returns the end of what was written (no NUL).
char* FormatFixed2(char* out, float value) noexcept;

}  // namespace levorant

#endif
