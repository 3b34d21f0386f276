#include "find_bracket_rate.h"

#include <cstddef>

namespace levorant {

std::optional<float> FindBracketRate(FilingType type, float income) noexcept {
  if (!IsFilingType(type)) return std::nullopt;
  const BracketTable& upper = BracketTables[static_cast<std::size_t>(type - Single)];

  // Brackets are tested in order; all comparisons are in single precision.
  if (income <= upper[0]) return BracketRates[0];
  for (std::size_t k = 1; k < upper.size(); ++k) {
    if (income >= upper[k - 1] + 1.0f && income <= upper[k]) return BracketRates[k];
  }
  // Bracket 7 starts right above U6, with no gap.
  if (income > upper.back()) return BracketRates.back();
  return std::nullopt;
}

}  // namespace levorant
