// The fixed English words of the sentences that TaxCalculator returns.
#ifndef LEVORANT_CALCULATOR_SENTENCE_TEXTS_H
#define LEVORANT_CALCULATOR_SENTENCE_TEXTS_H

#include <string_view>

namespace levorant::sentence {

// "The income taxes on a yearly income of $<income> is $<tax> with a <rate> % tax bracket rate."
inline constexpr std::string_view EstimateIncome = "The income taxes on a yearly income of $";
inline constexpr std::string_view EstimateTax = " is $";
inline constexpr std::string_view EstimateRate = " with a ";
inline constexpr std::string_view EstimateEnd = " % tax bracket rate.";

// "The filing type <N> is not one of ..."
inline constexpr std::string_view UnknownFilingType = "The filing type ";
inline constexpr std::string_view UnknownFilingTypeEnd =
    " is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately) or "
    "4 (head of household).";

inline constexpr std::string_view NoIncome = "No yearly income was given.";

}  // namespace levorant::sentence

#endif
