// Wall-time benchmarks of TaxCalculator beside the straightforward C-library
// port (text to an 8-bit copy, strtod, snprintf, widening), on the typical
// mix of short incomes and on long texts. Each benchmark reports the time
// per call.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "levorant.h"
#include "reference_port.h"
#include "workloads.h"

namespace {

using levorant_bench::Call;
using levorant_bench::LongKind;

const LevorantChar* Reference(std::int32_t type, const LevorantChar* income) {
  static thread_local LevorantChar out[levorant_reference::ResultCapacity];
  return levorant_reference::ReferenceTaxCalculator(type, income, out);
}

using Implementation = const LevorantChar* (*)(std::int32_t, const LevorantChar*);

void RunMix(benchmark::State& state, Implementation implementation) {
  const std::vector<Call> mix = levorant_bench::TypicalMix();
  for (auto _ : state) {
    for (const Call& call : mix) {
      benchmark::DoNotOptimize(implementation(call.type, call.income.c_str()));
    }
  }
  const auto calls = static_cast<double>(mix.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(mix.size()));
  state.counters["per_call"] = benchmark::Counter(
      calls, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_TypicalMix_Library(benchmark::State& state) { RunMix(state, TaxCalculator); }
void BM_TypicalMix_Reference(benchmark::State& state) { RunMix(state, Reference); }
BENCHMARK(BM_TypicalMix_Library);
BENCHMARK(BM_TypicalMix_Reference);

// The rarer sentences: an unknown filing type and no income text.
void BM_UnknownFilingType_Library(benchmark::State& state) {
  const levorant_bench::Text income = levorant_bench::ToText(u"50000");
  for (auto _ : state) benchmark::DoNotOptimize(TaxCalculator(-7, income.c_str()));
}
void BM_NoIncome_Library(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(TaxCalculator(1, nullptr));
}
BENCHMARK(BM_UnknownFilingType_Library);
BENCHMARK(BM_NoIncome_Library);

// Long texts: range(0) is the kind, range(1) the length in code units.
void RunLong(benchmark::State& state, Implementation implementation) {
  const auto kind = static_cast<LongKind>(state.range(0));
  const auto units = static_cast<std::size_t>(state.range(1));
  const levorant_bench::Text text = levorant_bench::LongText(kind, units);
  state.SetLabel(levorant_bench::LongKindName(kind));
  for (auto _ : state) benchmark::DoNotOptimize(implementation(1, text.c_str()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(units * sizeof(LevorantChar)));
}

void LongArguments(benchmark::internal::Benchmark* b) {
  for (const LongKind kind : {LongKind::Spaces, LongKind::LeadingZeros, LongKind::SignificantDigits,
                              LongKind::FractionDigits}) {
    for (const std::int64_t units : {std::int64_t{1} << 10, std::int64_t{1} << 20}) {
      b->Args({static_cast<std::int64_t>(kind), units});
    }
  }
  b->ArgNames({"kind", "units"});
}

void BM_LongText_Library(benchmark::State& state) { RunLong(state, TaxCalculator); }
void BM_LongText_Reference(benchmark::State& state) { RunLong(state, Reference); }
BENCHMARK(BM_LongText_Library)->Apply(LongArguments);
BENCHMARK(BM_LongText_Reference)->Apply(LongArguments);

}  // namespace

BENCHMARK_MAIN();
