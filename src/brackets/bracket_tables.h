// The 2021 United States federal income tax brackets: one table of upper
// bounds per filing type and the seven rates that all tables share.
#ifndef LEVORANT_BRACKETS_BRACKET_TABLES_H
#define LEVORANT_BRACKETS_BRACKET_TABLES_H

#include <array>
#include <cstddef>
#include <cstdint>

#include "brackets/filing_types.h"

namespace levorant::brackets {

// Upper bounds U1 < ... < U6 in whole dollars. Bracket 1 holds income <= U1,
// bracket k (2..6) holds Uk-1 + 1 <= income <= Uk, bracket 7 income > U6.
// Every bound and every bound plus one is exact in single precision.
using BracketTable = std::array<float, 6>;

inline constexpr std::array<float, 7> BracketRates = {0.10f, 0.12f, 0.22f, 0.24f,
                                                      0.32f, 0.35f, 0.37f};

// Each rate times 100 in single precision: the percent that a sentence
// shows and that a host hands on as a number.
inline constexpr std::array<float, 7> BracketRatePercents = [] {
  std::array<float, 7> percents{};
  for (std::size_t k = 0; k < percents.size(); ++k) percents[k] = BracketRates[k] * 100.0f;
  return percents;
}();

// Indexed by filing type minus one.
inline constexpr std::array<BracketTable, 4> BracketTables = {{
    /* Single */ {9950, 40525, 86375, 164925, 209425, 523600},
    /* MarriedJointly */ {19900, 81050, 172750, 329850, 418850, 628300},
    /* MarriedSeparately */ {9950, 40525, 86375, 164925, 209425, 314150},
    /* HeadOfHousehold */ {14200, 54200, 86350, 164900, 209400, 523600},
}};

// The lookup takes row (type - Single) for every type from Single to
// HeadOfHousehold: consecutive values, one row each, in the order above.
static_assert(MarriedJointly - Single == 1 && MarriedSeparately - Single == 2 &&
                  HeadOfHousehold - Single == 3 &&
                  BracketTables.size() == static_cast<std::size_t>(HeadOfHousehold - Single) + 1,
              "one table per filing type, indexed by the filing type minus Single");

}  // namespace levorant::brackets

#endif
