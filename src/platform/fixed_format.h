// Writes an amount as C's printf("%.2f") does in the C locale, straight
// into UTF-16.
#ifndef LEVORANT_PLATFORM_FIXED_FORMAT_H
#define LEVORANT_PLATFORM_FIXED_FORMAT_H

#include <cstddef>

#include "levorant.h"

namespace levorant {

// Room that FormatFixed2 may need: sign, the 39 integer digits of the
// largest float, the point and two decimals.
inline constexpr std::size_t FixedFormatCapacity = 48;

// Writes `value` with exactly two decimals, rounded to the nearest cent on
// its exact binary value with ties to even, no grouping, a leading '-' for
// any negative value (also -0 and amounts that round to zero), and "inf",
// "-inf", "nan" or "-nan" for the special values. `out` needs
// FixedFormatCapacity code units; returns the end of what was written (no
// terminator).
LevorantChar* FormatFixed2(LevorantChar* out, float value) noexcept;

}  // namespace levorant

#endif
