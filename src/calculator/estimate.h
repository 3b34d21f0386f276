// The estimate as numbers: the income read from its text, rated, and the
// tax, exactly the amounts that TaxCalculator's sentence shows. The export
// writes its sentence from RateIncomeText; a host built from these sources
// that needs the numbers (a column of estimates, a database row) takes
// them from ComputeEstimate, never by reading the sentence back.
#ifndef LEVORANT_CALCULATOR_ESTIMATE_H
#define LEVORANT_CALCULATOR_ESTIMATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "brackets/bracket_tables.h"
#include "brackets/find_bracket_rate.h"
#include "calculator/default_fp_environment.h"
#include "levorant.h"
#include "number_text/decimal_reader.h"
#include "portable/bits.h"

namespace levorant::calculator {

// The bit pattern of an amount, which the steps after the arithmetic take.
inline std::uint32_t BitsOf(float amount) noexcept {
  std::uint32_t bits;
  std::memcpy(&bits, &amount, sizeof bits);
  return bits;
}

inline float FloatOf(std::uint32_t bits) noexcept {
  float amount;
  std::memcpy(&amount, &bits, sizeof amount);
  return amount;
}

// The amounts of one estimate as float bit patterns, and its bracket (0 to
// 6, as BracketRates).
struct EstimateBits {
  std::uint32_t income;
  std::uint32_t tax;
  std::size_t bracket;
};

// Rates the income that a text reads as, `read` (what ReadDecimal gives:
// never a NaN), for `type`, which must be a filing type (IsFilingType).
// Must run inside a DefaultFpEnvironment.
inline EstimateBits RateReadIncome(brackets::FilingType type, double read) noexcept {
  // The rounding and the product follow the control state: both are made
  // in the environment (DefaultFpEnvironment), not moved out of it.
  HeldInEnvironment(read);
  // Rounded to single: the income from here on.
  const float amount = static_cast<float>(read);
  // Its bracket and rate (an income inside a one-dollar gap takes the next
  // whole dollar's). A filing type 1 to 4 and an income that is a number,
  // as the reader's always is, always find one: saying so leaves the
  // lookup's checks for the other cases out of the call.
  const std::optional<brackets::BracketRate> found = brackets::FindBracketRate(type, amount);
  portable::Assume(found.has_value());
  float tax = found->rate * amount;
  HeldInEnvironment(tax);
  return {BitsOf(amount), BitsOf(tax), found->bracket};
}

// Reads `income` (NUL-terminated UTF-16) and rates it for `type`, which
// must be a filing type (IsFilingType). Must run inside a
// DefaultFpEnvironment. Inline: it is most of every call of the export.
inline EstimateBits RateIncomeText(brackets::FilingType type, const LevorantChar* income) noexcept {
  // Read in double, then round to single.
  const std::uint64_t read = number_text::ReadDecimalBits(income);
  double readValue;
  std::memcpy(&readValue, &read, sizeof readValue);
  return RateReadIncome(type, readValue);
}

// One estimate as the sentence shows it: "%.2f" of each amount is the
// sentence's. The bracket (0 to 6, as BracketRates) lets a host that writes
// the rate take its text per bracket.
struct Estimate {
  float income;
  float tax;
  float rate_percent;
  std::size_t bracket;
};

// The estimate for a filing type 1 to 4 (IsFilingType) and an income text,
// made in the default floating-point environment whatever the caller's is.
// Pure and thread-safe.
inline Estimate ComputeEstimate(brackets::FilingType type, const LevorantChar* income) noexcept {
  EstimateBits bits;
  {
    const DefaultFpEnvironment defaultEnvironment;
    bits = RateIncomeText(type, income);
  }
  return {FloatOf(bits.income), FloatOf(bits.tax), brackets::BracketRatePercents[bits.bracket],
          bits.bracket};
}

// The estimate for a filing type 1 to 4 and the income that a text reads
// as, `read`: a finite double, or an infinity (as the reader gives beyond
// the double range). A host that holds an income as a binary number whose
// text reads back as that number (the shortest text that does, as Python's
// repr writes a float) takes this instead of writing and reading the text;
// tests/proofs/read_income_proof.cpp shows the two equal. Pure and
// thread-safe, in the default floating-point environment.
inline Estimate ComputeReadEstimate(brackets::FilingType type, double read) noexcept {
  EstimateBits bits;
  {
    const DefaultFpEnvironment defaultEnvironment;
    bits = RateReadIncome(type, read);
  }
  return {FloatOf(bits.income), FloatOf(bits.tax), brackets::BracketRatePercents[bits.bracket],
          bits.bracket};
}

}  // namespace levorant::calculator

#endif
