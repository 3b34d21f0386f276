// The fixed English words of the sentences that TaxCalculator returns, as
// UTF-16 code units ready to copy.
#ifndef LEVORANT_CALCULATOR_SENTENCE_TEXTS_H
#define LEVORANT_CALCULATOR_SENTENCE_TEXTS_H

#include <array>
#include <cstddef>

#include "../brackets/bracket_tables.h"
#include "../platform/fixed_format.h"
#include "levorant.h"

namespace levorant::sentence {

// A fixed piece of a sentence: `Size` code units, no terminator.
template <std::size_t Size>
struct Words {
  LevorantChar units[Size];
};

// The UTF-16 form of an ASCII literal, made at compile time.
template <std::size_t N>
constexpr Words<N - 1> Ascii(const char (&text)[N]) {
  Words<N - 1> words{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    words.units[i] = static_cast<LevorantChar>(static_cast<unsigned char>(text[i]));
  }
  return words;
}

// "The income taxes on a yearly income of $<income> is $<tax> with a <rate> % tax bracket rate."
inline constexpr auto EstimateIncome = Ascii("The income taxes on a yearly income of $");
inline constexpr auto EstimateTax = Ascii(" is $");
inline constexpr auto EstimateRate = Ascii(" with a ");
inline constexpr auto EstimateEnd = Ascii(" % tax bracket rate.");

// "The filing type <N> is not one of ..."
inline constexpr auto UnknownFilingType = Ascii("The filing type ");
inline constexpr auto UnknownFilingTypeEnd = Ascii(
    " is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately) or "
    "4 (head of household).");

inline constexpr auto NoIncome = Ascii("No yearly income was given.");

// The rate of a bracket in percent as the sentence shows it: `size` code
// units, with room to copy all of `units` at once.
inline constexpr std::size_t RatePercentCapacity = 8;
struct RatePercent {
  LevorantChar units[RatePercentCapacity];
  std::size_t size;
};

// BracketRates[k] x 100 in single precision, written by FormatFixed2 at
// compile time: the text that the sentence would get from formatting the
// percent at run time.
inline constexpr std::array<RatePercent, BracketRates.size()> RatePercents = [] {
  std::array<RatePercent, BracketRates.size()> percents{};
  for (std::size_t k = 0; k < BracketRates.size(); ++k) {
    LevorantChar text[FixedFormatCapacity]{};
    const LevorantChar* const end = FormatFixed2(text, BracketRates[k] * 100.0f);
    percents[k].size = static_cast<std::size_t>(end - text);
    for (std::size_t i = 0; i < percents[k].size && i < RatePercentCapacity; ++i) {
      percents[k].units[i] = text[i];
    }
  }
  return percents;
}();
static_assert(
    [] {
      for (const RatePercent& percent : RatePercents) {
        if (percent.size > RatePercentCapacity) return false;
      }
      return true;
    }(),
    "every rate in percent fits in RatePercentCapacity code units");

}  // namespace levorant::sentence

#endif
