// An independent reference of the tax estimate, written the plain way with
// the C library: the text goes to an 8-bit copy, a small scanner finds the
// decimal number at its start, strtod reads that number in the C locale and
// snprintf writes the sentence. It shares no code with the library, so a
// test that compares the two catches a fault in either.
//
// Self-contained: the standard library and the C library only. It may
// allocate and is not meant to be fast.
#ifndef LEVORANT_TESTS_REFERENCE_REFERENCE_PORT_H
#define LEVORANT_TESTS_REFERENCE_REFERENCE_PORT_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levorant.h"

namespace levorant_reference {

// Room for every sentence, terminator included (the library's own size).
inline constexpr std::size_t ResultCapacity = 1000;

// The seven 2021 rates and each filing type's six upper bounds: the tests'
// one copy of the tables in C++ (tests/data/make_cases.py holds the other,
// and the shared table of cases ties the two). A test of the library's
// bounds takes them from here, never from the library's header it tests.
inline constexpr float Rates[7] = {0.10f, 0.12f, 0.22f, 0.24f, 0.32f, 0.35f, 0.37f};
inline constexpr float UpperBounds[4][6] = {
    {9950.0f, 40525.0f, 86375.0f, 164925.0f, 209425.0f, 523600.0f},    // single
    {19900.0f, 81050.0f, 172750.0f, 329850.0f, 418850.0f, 628300.0f},  // married filing jointly
    {9950.0f, 40525.0f, 86375.0f, 164925.0f, 209425.0f, 314150.0f},    // married filing separately
    {14200.0f, 54200.0f, 86350.0f, 164900.0f, 209400.0f, 523600.0f},   // head of household
};

// Every upper bound of the four tables once, in the tables' order: filing
// type 1's, then those that type 2 adds, and so on.
inline std::vector<float> DistinctUpperBounds() {
  std::vector<float> bounds;
  for (const auto& table : UpperBounds) {
    for (const float bound : table) {
      bool seen = false;
      for (const float earlier : bounds) seen = seen || earlier == bound;
      if (!seen) bounds.push_back(bound);
    }
  }
  return bounds;
}

// The 8-bit copy the reference reads: ASCII code units kept, every other
// code unit (surrogates included) becomes '?'.
std::string NarrowCopy(const LevorantChar* text);

// Length of the longest prefix of `text` (a NUL-terminated 8-bit string)
// that is C-locale white space followed by a number of the form
//     [+|-] (digits [. [digits]] | . digits) [(e|E) [+|-] digits]
// or 0 when the text holds no such number.
std::size_t DecimalPrefixLength(const char* text);

// The income as read: the number at the start of the text as strtod reads it
// in the C locale (correctly rounded to double), 0 when there is none.
double ReadIncome(const LevorantChar* text);

// The rate of the 2021 bracket that holds `income` for filing types 1 to 4,
// an income in a one-dollar gap (Uk < income < Uk + 1) rated with the
// bracket above it; no rate for any other filing type.
std::optional<float> RateWithGaps(std::int32_t type, float income);

// The sentence TaxCalculator(type, text) should give, written into `out`
// (ResultCapacity code units); returns `out`.
const LevorantChar* ReferenceTaxCalculator(std::int32_t type, const LevorantChar* text,
                                           LevorantChar* out);

// The same sentence as an 8-bit (ASCII) string.
std::string ReferenceSentence(std::int32_t type, const LevorantChar* text);

}  // namespace levorant_reference

#endif
