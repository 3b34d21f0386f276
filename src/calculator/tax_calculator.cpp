// The library's one export: reads the income, rates it and writes the
// sentence into storage that belongs to the calling thread.
//
// The estimate is made in the default floating-point environment, whatever
// the caller has set, and the caller's is put back (DefaultFpEnvironment).
// The amounts travel as bit patterns in integer registers between the
// steps, so no value passes through the x87 unit of 32-bit x86.
#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "brackets/find_bracket_rate.h"
#include "calculator/default_fp_environment.h"
#include "calculator/estimate.h"
#include "calculator/result_sentence.h"
#include "levorant.h"
#include "platform/thread_storage.h"

static_assert(FLT_EVAL_METHOD == 0, "amounts must be computed in plain single precision");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "amounts are IEEE 754 single and double precision");

namespace {

// One sentence per thread: calls on other threads never touch it, and it
// stays intact until this thread calls again.
LEVORANT_THREAD_ARRAY(LevorantChar, ThisThreadsResult, levorant::calculator::ResultCapacity)

}  // namespace

using levorant::calculator::DefaultFpEnvironment;

extern "C" LEVORANT_API const LevorantChar* LEVORANT_CALL
TaxCalculator(int32_t filingType, const LevorantChar* income) {
  LevorantChar* result = ThisThreadsResult();
#if defined(__GNUC__)
  // One lookup of this thread's storage per call: the empty statement hides
  // where the address came from, so the compiler keeps it instead of
  // looking it up again after each call below.
  __asm__("" : "+r"(result));
#endif
  if (income == nullptr) {
    levorant::calculator::WriteNoIncomeSentence(result);
    return result;
  }
  if (!levorant::brackets::IsFilingType(filingType)) {
    levorant::calculator::WriteUnknownFilingTypeSentence(result, filingType);
    return result;
  }
  const DefaultFpEnvironment defaultEnvironment;
  const levorant::calculator::EstimateBits estimate =
      levorant::calculator::RateIncomeText(filingType, income);
  levorant::calculator::WriteEstimateSentence(result, estimate.income, estimate.tax,
                                              estimate.bracket);
  return result;
}
