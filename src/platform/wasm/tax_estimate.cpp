// The estimate as numbers, for a host outside the WebAssembly module
// (JavaScript) that needs them: the module's second call beside
// TaxCalculator, made from ComputeEstimate, so its numbers are the
// sentence's own and nothing reads a sentence back. It is the C side of
// that host, and includes only what a host built from these sources may
// (levorant_host_headers).
//
// TaxEstimate writes one record, little-endian as all of the module's
// memory, into storage of the module's own and returns its address:
//
//   offset  0  float32  income, as read and rounded to single precision
//   offset  4  float32  tax, the income times its bracket's rate
//   offset  8  float32  rate_percent, the bracket's rate in percent
//   offset 12  uint32   bracket, 0 (10 %) to 6 (37 %)
//   offset 16  UTF-16   the three amounts as the sentence writes them
//                       ("%.2f"), income, tax and rate, each ending in a
//                       zero code unit, one after the other
//
// The record stays intact until the next call of TaxEstimate.
#include <cstddef>
#include <cstdint>

#include "brackets/find_bracket_rate.h"
#include "calculator/estimate.h"
#include "levorant.h"
#include "number_text/fixed_format.h"

namespace {

using levorant::number_text::FixedFormatCapacity;

struct TaxEstimateRecord {
  float income;
  float tax;
  float rate_percent;
  std::uint32_t bracket;
  // Each text with its terminating zero.
  LevorantChar texts[3 * (FixedFormatCapacity + 1)];
};

static_assert(offsetof(TaxEstimateRecord, tax) == 4 &&
                  offsetof(TaxEstimateRecord, rate_percent) == 8 &&
                  offsetof(TaxEstimateRecord, bracket) == 12 &&
                  offsetof(TaxEstimateRecord, texts) == 16,
              "the record's layout is the one that its readers take");

// One record per thread, as there is one sentence per thread; the module
// has one thread, which makes it one record in the module's static memory.
thread_local TaxEstimateRecord ThisThreadsEstimate;

LevorantChar* WriteAmount(LevorantChar* out, float amount) noexcept {
  out = levorant::number_text::FormatFixed2(out, amount);
  *out = 0;
  return out + 1;
}

}  // namespace

// The estimate for `filingType` (1 to 4) and the NUL-terminated UTF-16
// text `income`, as the record above; null for any other filing type or a
// null income, which get no estimate.
extern "C" const TaxEstimateRecord* TaxEstimate(std::int32_t filingType,
                                                const LevorantChar* income) noexcept {
  if (income == nullptr || !levorant::brackets::IsFilingType(filingType)) return nullptr;
  const levorant::calculator::Estimate estimate =
      levorant::calculator::ComputeEstimate(filingType, income);
  TaxEstimateRecord* record = &ThisThreadsEstimate;
  record->income = estimate.income;
  record->tax = estimate.tax;
  record->rate_percent = estimate.rate_percent;
  record->bracket = static_cast<std::uint32_t>(estimate.bracket);
  LevorantChar* out = WriteAmount(record->texts, estimate.income);
  out = WriteAmount(out, estimate.tax);
  WriteAmount(out, estimate.rate_percent);
  return record;
}
