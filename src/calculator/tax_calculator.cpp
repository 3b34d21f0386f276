// The library's one export: reads the income, rates it and writes the
// sentence into storage that belongs to the calling thread.
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "../brackets/find_bracket_rate.h"
#include "../platform/decimal_reader.h"
#include "levorant.h"
#include "result_sentence.h"

static_assert(FLT_EVAL_METHOD == 0, "amounts must be computed in plain single precision");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "amounts are IEEE 754 single and double precision");

namespace {

// One sentence per thread: calls on other threads never touch it, and it
// stays intact until this thread calls again.
thread_local LevorantChar ResultText[levorant::ResultCapacity];

// The rate for a known filing type and any income the reader can give. An
// income strictly inside a one-dollar gap (Uk < income < Uk + 1) gets the
// rate that the next whole dollar gets, as the schedule reads "over Uk but
// not over Uk+1"; the lookup itself gives no rate there.
float RateFor(levorant::FilingType type, float income) noexcept {
  std::optional<float> rate = levorant::FindBracketRate(type, income);
  if (!rate) rate = levorant::FindBracketRate(type, std::ceil(income));
  // Only a NaN income is left without a rate, and the reader never gives one.
  return rate.value_or(std::numeric_limits<float>::quiet_NaN());
}

}  // namespace

extern "C" LEVORANT_API const LevorantChar* LEVORANT_CALL
TaxCalculator(int32_t filingType, const LevorantChar* income) {
  LevorantChar* result = ResultText;
#if defined(__GNUC__)
  // One lookup of this thread's storage per call: the empty statement hides
  // where the address came from, so the compiler keeps it instead of
  // looking it up again after each call below.
  __asm__("" : "+r"(result));
#endif
  if (income == nullptr) {
    levorant::WriteNoIncomeSentence(result);
    return result;
  }
  if (!levorant::IsFilingType(filingType)) {
    levorant::WriteUnknownFilingTypeSentence(result, filingType);
    return result;
  }
  // Read in double, then round to single: the income from here on.
  const float amount = static_cast<float>(levorant::ReadDecimal(income));
  const float rate = RateFor(filingType, amount);
  const float tax = rate * amount;
  levorant::WriteEstimateSentence(result, amount, tax, rate);
  return result;
}
