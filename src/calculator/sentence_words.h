// The fixed English words of the sentences that TaxCalculator returns, as
// plain ASCII text: the one statement of them, which the library turns into
// the UTF-16 pieces it copies (sentence_texts.h) and which a host that reads
// a sentence back matches it with.
#ifndef LEVORANT_CALCULATOR_SENTENCE_WORDS_H
#define LEVORANT_CALCULATOR_SENTENCE_WORDS_H

namespace levorant::calculator::sentence_words {

// "The income taxes on a yearly income of $<income> is $<tax> with a <rate> % tax bracket rate."
inline constexpr char EstimateIncome[] = "The income taxes on a yearly income of $";
inline constexpr char EstimateTax[] = " is $";
inline constexpr char EstimateRate[] = " with a ";
inline constexpr char EstimateEnd[] = " % tax bracket rate.";

// "The filing type <N> is not one of ..."
inline constexpr char UnknownFilingType[] = "The filing type ";
inline constexpr char UnknownFilingTypeEnd[] =
    " is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately) or "
    "4 (head of household).";

inline constexpr char NoIncome[] = "No yearly income was given.";

}  // namespace levorant::calculator::sentence_words

#endif
