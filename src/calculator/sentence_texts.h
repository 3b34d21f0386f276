// The fixed English words of the sentences that TaxCalculator returns, as
// UTF-16 code units ready to copy.
#ifndef LEVORANT_CALCULATOR_SENTENCE_TEXTS_H
#define LEVORANT_CALCULATOR_SENTENCE_TEXTS_H

#include <cstddef>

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

}  // namespace levorant::sentence

#endif
