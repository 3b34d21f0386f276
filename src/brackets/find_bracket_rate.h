// Rate lookup: the bracket of one table that holds an income.
#ifndef LEVORANT_BRACKETS_FIND_BRACKET_RATE_H
#define LEVORANT_BRACKETS_FIND_BRACKET_RATE_H

#include <optional>

#include "bracket_tables.h"

namespace levorant {

// True for the four filing types that select a table.
constexpr bool IsFilingType(FilingType type) noexcept {
  return type >= Single && type <= HeadOfHousehold;
}

// The rate of the bracket that holds `income` in the table of `type`, or no
// rate for an unknown filing type, an income inside one of the one-dollar
// gaps (Uk < income < Uk + 1) or an income that is not a number. Pure and
// thread-safe.
std::optional<float> FindBracketRate(FilingType type, float income) noexcept;

}  // namespace levorant

#endif
