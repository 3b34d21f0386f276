// Rate lookup: the bracket of one table that holds an income, and its rate.
#ifndef LEVORANT_BRACKETS_FIND_BRACKET_RATE_H
#define LEVORANT_BRACKETS_FIND_BRACKET_RATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "brackets/bracket_tables.h"
#include "portable/bits.h"

namespace levorant::brackets {

// True for the four filing types that select a table.
constexpr bool IsFilingType(FilingType type) noexcept {
  return type >= Single && type <= HeadOfHousehold;
}

namespace bracket_keys {

// Every bound is positive and finite, so for any income that is a number,
// income > bound in single precision exactly when the income's bit
// pattern, read as a signed 32-bit integer, is above the bound's: the
// patterns of positive floats are in the order of their values, and every
// negative float (-0 included) has the sign bit set, a negative integer.
// Integer comparisons keep the lookup off the floating-point unit, which
// on targets without one is a library call per comparison.
constexpr std::int32_t Key(float value) noexcept {
  return static_cast<std::int32_t>(portable::FloatBits(value));
}

inline constexpr std::int32_t Infinity = 0x7F800000;  // the key of +inf

constexpr bool BoundsArePositiveAndFinite() noexcept {
  for (const BracketTable& upper : BracketTables) {
    for (const float bound : upper) {
      if (!(bound > 0.0f && Key(bound) < Infinity)) return false;
    }
  }
  return true;
}
static_assert(BoundsArePositiveAndFinite(), "the keys keep the order of the values");

// The keys of U1 to U6 of one table, then keys above every income: eight
// keys, so that a table is 32 bytes and found with a shift.
using TableKeys = std::array<std::int32_t, 8>;

// The keys of every table, made at compile time from BracketTables.
inline constexpr auto Tables = [] {
  std::array<TableKeys, BracketTables.size()> tables{};
  for (std::size_t t = 0; t < BracketTables.size(); ++t) {
    const BracketTable& upper = BracketTables[t];
    for (std::size_t k = 0; k < upper.size(); ++k) tables[t][k] = Key(upper[k]);
    for (std::size_t k = upper.size(); k < tables[t].size(); ++k) {
      tables[t][k] = std::numeric_limits<std::int32_t>::max();
    }
  }
  return tables;
}();

// How many of the table's bounds lie below the key, found in three
// comparisons: the bracket above all of them.
constexpr std::size_t BoundsBelow(const TableKeys& table, std::int32_t key) noexcept {
  std::size_t bracket = key > table[3] ? 4u : 0u;
  bracket += key > table[bracket + 1] ? 2u : 0u;
  bracket += key > table[bracket] ? 1u : 0u;
  return bracket;
}

}  // namespace bracket_keys

// What the lookup finds: the bracket, numbered from 0 (the 10% bracket) to
// 6 (37%) as BracketRates and BracketRatePercents are, so that a caller
// can take whatever else it keeps per bracket (the sentence's rate text)
// without a second lookup, and the bracket's rate, BracketRates[bracket].
struct BracketRate {
  std::size_t bracket;
  float rate;
};

// The bracket of the table of `type` that holds `income`, and its rate.
// Bracket 1 holds every income up to U1 (zero, negative incomes and minus
// infinity included), bracket k (2 to 6) from Uk-1 + 1 to Uk, bracket 7
// everything above U6 (plus infinity included). An income strictly inside
// one of the one-dollar gaps that this leaves (Uk < income < Uk + 1, for k
// = 1 to 5) gets the bracket that the next whole dollar gets, as the
// schedule reads "over Uk but not over Uk+1": every bound is a whole
// number, so the next whole dollar lies above a bound exactly when the
// income does, and the bounds below the income count its bracket, with
// no rounding to do. No rate for a filing type other than 1 to 4 or an
// income that is not a number. Pure and thread-safe.
constexpr std::optional<BracketRate> FindBracketRate(FilingType type, float income) noexcept {
  if (!IsFilingType(type)) return std::nullopt;
  const std::int32_t key = bracket_keys::Key(income);
  if ((key & 0x7FFFFFFF) > bracket_keys::Infinity) return std::nullopt;  // not a number
  const std::size_t bracket =
      bracket_keys::BoundsBelow(bracket_keys::Tables[static_cast<std::size_t>(type - Single)], key);
  return BracketRate{bracket, BracketRates[bracket]};
}

}  // namespace levorant::brackets

#endif
