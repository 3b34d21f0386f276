// The filing types that select a bracket table: the four values of the
// public header's macros, as the 32-bit signed integer a caller passes.
#ifndef LEVORANT_BRACKETS_FILING_TYPES_H
#define LEVORANT_BRACKETS_FILING_TYPES_H

#include <cstdint>

#include "levorant.h"

namespace levorant::brackets {

// The 32-bit signed integer a caller passes to select a table.
using FilingType = std::int32_t;

inline constexpr FilingType Single = 1;
inline constexpr FilingType MarriedJointly = 2;
inline constexpr FilingType MarriedSeparately = 3;
inline constexpr FilingType HeadOfHousehold = 4;

// The public header's macros are these values, so a caller's constant selects
// the table it names.
static_assert(Single == LEVORANT_SINGLE && MarriedJointly == LEVORANT_MARRIED_JOINTLY &&
                  MarriedSeparately == LEVORANT_MARRIED_SEPARATELY &&
                  HeadOfHousehold == LEVORANT_HEAD_OF_HOUSEHOLD,
              "the filing types of levorant.h are the values the tables are selected by");

}  // namespace levorant::brackets

#endif
