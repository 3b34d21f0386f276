// The fixed English words of the sentences that TaxCalculator returns
// (sentence_words.h), and the end of an estimate sentence for each bracket,
// as UTF-16 code units ready to copy.
#ifndef LEVORANT_CALCULATOR_SENTENCE_TEXTS_H
#define LEVORANT_CALCULATOR_SENTENCE_TEXTS_H

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "brackets/bracket_tables.h"
#include "calculator/sentence_words.h"
#include "levorant.h"
#include "number_text/fixed_format.h"

namespace levorant::calculator {

// A fixed piece of a sentence: `Size` code units, no terminator.
template <std::size_t Size>
struct Words {
  LevorantChar units[Size];
};

// Copies `words` to `out` and returns the end: a copy of known size, which
// the compiler turns into a few wide moves.
template <std::size_t Size>
inline LevorantChar* Append(LevorantChar* out, const Words<Size>& words) noexcept {
  std::memcpy(out, words.units, sizeof words.units);
  return out + Size;
}

// The UTF-16 form of an ASCII literal, made at compile time.
template <std::size_t N>
constexpr Words<N - 1> Ascii(const char (&text)[N]) {
  Words<N - 1> words{};
  for (std::size_t i = 0; i + 1 < N; ++i) {
    words.units[i] = static_cast<LevorantChar>(static_cast<unsigned char>(text[i]));
  }
  return words;
}

// The words of sentence_words.h, ready to copy.
inline constexpr auto EstimateIncome = Ascii(sentence_words::EstimateIncome);
inline constexpr auto EstimateTax = Ascii(sentence_words::EstimateTax);
inline constexpr auto EstimateRate = Ascii(sentence_words::EstimateRate);
inline constexpr auto EstimateEnd = Ascii(sentence_words::EstimateEnd);
inline constexpr auto UnknownFilingType = Ascii(sentence_words::UnknownFilingType);
inline constexpr auto UnknownFilingTypeEnd = Ascii(sentence_words::UnknownFilingTypeEnd);
inline constexpr auto NoIncome = Ascii(sentence_words::NoIncome);

// The rest of an estimate sentence after the tax, for one bracket:
// EstimateRate, the bracket's rate x 100 in single precision as
// FormatFixed2 writes it, EstimateEnd and the terminating NUL. Returns the
// end.
constexpr LevorantChar* WriteEstimateRest(LevorantChar* out, std::size_t bracket) noexcept {
  for (const LevorantChar unit : EstimateRate.units) *out++ = unit;
  out = number_text::FormatFixed2(out, brackets::BracketRatePercents[bracket]);
  for (const LevorantChar unit : EstimateEnd.units) *out++ = unit;
  *out++ = 0;
  return out;
}

// Room for the longest rest, made a multiple of 8 units for wide copies.
inline constexpr std::size_t EstimateRestCapacity = [] {
  std::size_t longest = 0;
  for (std::size_t k = 0; k < brackets::BracketRates.size(); ++k) {
    LevorantChar text[std::size(EstimateRate.units) + number_text::FixedFormatCapacity +
                      std::size(EstimateEnd.units) + 1]{};
    const auto length = static_cast<std::size_t>(WriteEstimateRest(text, k) - text);
    if (length > longest) longest = length;
  }
  return (longest + 7) / 8 * 8;
}();

// The rest of the sentence for every bracket, made at compile time: the
// same text as formatting the percent at run time gives, in one copy.
inline constexpr auto EstimateRests = [] {
  std::array<Words<EstimateRestCapacity>, brackets::BracketRates.size()> rests{};
  for (std::size_t k = 0; k < brackets::BracketRates.size(); ++k)
    WriteEstimateRest(rests[k].units, k);
  return rests;
}();

}  // namespace levorant::calculator

#endif
