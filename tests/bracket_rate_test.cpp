// FindBracketRate, the lookup that TaxCalculator makes, against the 2021
// tables of the independent reference port (never the library's header that
// the lookup is built from): every float from two dollars below each
// bound to two above it (the bounds, bound + 1 and the one-dollar gaps
// between them) and the extremes against the bracket of the income's
// whole-dollar ceiling; worked examples of each table; zero, negative and
// infinite incomes, NaN and the filing types that select no table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "brackets/find_bracket_rate.h"
#include "reference_port.h"

namespace {

using levorant::brackets::FindBracketRate;

constexpr float Inf = std::numeric_limits<float>::infinity();
constexpr float Max = std::numeric_limits<float>::max();
const std::optional<float> NoRate = std::nullopt;

using levorant_reference::Rates;
using levorant_reference::UpperBounds;

// The bracket that FindBracketRate finds, once its rate is checked to be
// that bracket's rate; no bracket where it finds no rate.
std::optional<std::size_t> FoundBracket(std::int32_t type, float income) {
  const auto found = FindBracketRate(type, income);
  if (!found) return std::nullopt;
  if (found->bracket >= std::size(Rates)) {
    ADD_FAILURE() << "type " << type << ", income " << income << ": bracket " << found->bracket;
    return found->bracket;
  }
  EXPECT_EQ(found->rate, Rates[found->bracket])
      << "type " << type << ", income " << income << ": the rate of bracket " << found->bracket;
  return found->bracket;
}

std::optional<float> FoundRate(std::int32_t type, float income) {
  const std::optional<std::size_t> bracket = FoundBracket(type, income);
  if (!bracket || *bracket >= std::size(Rates)) return std::nullopt;
  return Rates[*bracket];
}

// The bracket of an income's whole-dollar ceiling: how many bounds lie
// below that ceiling. Bracket 1 holds incomes up to U1, bracket k from
// Uk-1 + 1 to Uk, and an income inside a gap (Uk < income < Uk + 1) takes
// the bracket of the next whole dollar.
std::size_t CeilingBracket(std::int32_t type, float income) {
  const double ceiling = std::ceil(static_cast<double>(income));
  std::size_t bracket = 0;
  for (const float bound : UpperBounds[type - 1]) bracket += ceiling > bound ? 1 : 0;
  return bracket;
}

TEST(FindBracketRate, EveryFloatNearEveryBoundAndTheExtremes) {
  for (std::int32_t type = 1; type <= 4; ++type) {
    std::vector<float> incomes = {0.0f,   -0.0f, std::numeric_limits<float>::denorm_min(),
                                  0.5f,   1.0f,  -0.5f,
                                  -1e30f, -Max,  -Inf,
                                  Max,    Inf};
    for (const float bound : UpperBounds[type - 1]) {
      for (float x = bound - 2.0f; x <= bound + 2.0f; x = std::nextafter(x, Inf)) {
        incomes.push_back(x);
      }
    }
    for (const float income : incomes) {
      EXPECT_EQ(FoundBracket(type, income), CeilingBracket(type, income))
          << "type " << type << ", income " << std::hexfloat << income << std::defaultfloat << " ("
          << income << ")";
    }
  }
}

struct RateCase {
  std::int32_t type;
  float income;
  std::optional<float> rate;
};

TEST(FindBracketRate, ExamplesOfTheTables) {
  const RateCase cases[] = {
      // A bound is in its own bracket, one dollar more in the next.
      {1, 9950, 0.10f},
      {1, 9951, 0.12f},
      {1, 40525, 0.12f},
      {1, 40526, 0.22f},
      {1, 209425, 0.32f},
      {1, 209426, 0.35f},
      {1, 523600, 0.35f},
      {1, 523600.03125f, 0.37f},
      {2, 19900, 0.10f},
      {2, 19901, 0.12f},
      {2, 628300, 0.35f},
      {2, 628301, 0.37f},
      {3, 209425, 0.32f},
      {3, 314150, 0.35f},
      {3, 314151, 0.37f},
      {3, 523600, 0.37f},
      {4, 14200, 0.10f},
      {4, 14201, 0.12f},
      {4, 54200, 0.12f},
      {4, 54201, 0.22f},
      {4, 86350, 0.22f},
      {4, 86351, 0.24f},
      {4, 209401, 0.35f},
      {4, 523601, 0.37f},
      // Only the table of the filing type counts.
      {1, 400000, 0.35f},
      {2, 400000, 0.32f},
      {3, 400000, 0.37f},
      {4, 400000, 0.35f},
      // Inside a one-dollar gap: the bracket of the next whole dollar.
      {1, 9950.5f, 0.12f},
      {1, 9950.001f, 0.12f},
      {1, 9950.999f, 0.12f},
      {2, 19900.5f, 0.12f},
      {4, 14200.5f, 0.12f},
      {1, 209425.5f, 0.35f},
      {3, 314150.5f, 0.37f},
  };
  for (const RateCase& c : cases) {
    EXPECT_EQ(FoundRate(c.type, c.income), c.rate) << "type " << c.type << ", income " << c.income;
  }
}

TEST(FindBracketRate, ZeroNegativeInfiniteAndNotANumber) {
  const float lowest[] = {0.0f, -0.0f, -0.5f, -1.0f, -1e30f, -Max, -Inf};
  const float highest[] = {1e7f, Max, Inf};
  for (std::int32_t type = 1; type <= 4; ++type) {
    for (const float income : lowest) {
      EXPECT_EQ(FoundRate(type, income), 0.10f) << "type " << type << ", income " << income;
    }
    for (const float income : highest) {
      EXPECT_EQ(FoundRate(type, income), 0.37f) << "type " << type << ", income " << income;
    }
    // The NaNs next to the infinities, the quiet ones and the last pattern.
    for (const std::uint32_t bits :
         {0x7F800001u, 0x7FC00000u, 0x7FFFFFFFu, 0xFF800001u, 0xFFC00000u, 0xFFFFFFFFu}) {
      float nan;
      std::memcpy(&nan, &bits, sizeof nan);
      EXPECT_EQ(FoundRate(type, nan), NoRate) << "type " << type << ", NaN 0x" << std::hex << bits;
    }
  }
}

TEST(FindBracketRate, OtherFilingTypesGiveNoRate) {
  const std::int32_t types[] = {0,
                                5,
                                -1,
                                6,
                                100,
                                -4,
                                std::numeric_limits<std::int32_t>::max(),
                                std::numeric_limits<std::int32_t>::min()};
  const float incomes[] = {0.0f, 9950.0f, 9950.5f, 100000.0f, -5000.0f, Inf, -Inf};
  for (const std::int32_t type : types) {
    for (const float income : incomes) {
      EXPECT_EQ(FoundRate(type, income), NoRate) << "type " << type << ", income " << income;
    }
  }
}

}  // namespace
