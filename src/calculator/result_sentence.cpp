#include "result_sentence.h"

#include <charconv>
#include <string_view>

#include "../platform/fixed_format.h"
#include "sentence_texts.h"

namespace levorant {
namespace {

static_assert(sentence::EstimateIncome.size() + sentence::EstimateTax.size() +
                      sentence::EstimateRate.size() + sentence::EstimateEnd.size() +
                      3 * FixedFormatCapacity <
                  ResultCapacity,
              "an estimate sentence always fits");
static_assert(sentence::UnknownFilingType.size() + sentence::UnknownFilingTypeEnd.size() + 11 <
                  ResultCapacity,
              "the filing type sentence always fits");

// The sentences are ASCII, so widening is one code unit per char.
LevorantChar* Append(LevorantChar* out, std::string_view ascii) noexcept {
  for (const char c : ascii) *out++ = static_cast<LevorantChar>(static_cast<unsigned char>(c));
  return out;
}

LevorantChar* AppendAmount(LevorantChar* out, float amount) noexcept {
  char text[FixedFormatCapacity];
  const char* end = FormatFixed2(text, amount);
  return Append(out, std::string_view(text, static_cast<std::size_t>(end - text)));
}

}  // namespace

void WriteEstimateSentence(LevorantChar* out, float income, float tax, float rate) noexcept {
  const float percent = rate * 100.0f;
  out = Append(out, sentence::EstimateIncome);
  out = AppendAmount(out, income);
  out = Append(out, sentence::EstimateTax);
  out = AppendAmount(out, tax);
  out = Append(out, sentence::EstimateRate);
  out = AppendAmount(out, percent);
  out = Append(out, sentence::EstimateEnd);
  *out = 0;
}

void WriteUnknownFilingTypeSentence(LevorantChar* out, std::int32_t type) noexcept {
  char number[12];
  const char* end = std::to_chars(number, number + sizeof number, type).ptr;
  out = Append(out, sentence::UnknownFilingType);
  out = Append(out, std::string_view(number, static_cast<std::size_t>(end - number)));
  out = Append(out, sentence::UnknownFilingTypeEnd);
  *out = 0;
}

void WriteNoIncomeSentence(LevorantChar* out) noexcept {
  *Append(out, sentence::NoIncome) = 0;
}

}  // namespace levorant
