#include "result_sentence.h"

#include <charconv>
#include <cstring>

#include "../platform/fixed_format.h"
#include "sentence_texts.h"

namespace levorant {
namespace {

template <std::size_t Size>
constexpr std::size_t SizeOf(const sentence::Words<Size>&) noexcept {
  return Size;
}

static_assert(SizeOf(sentence::EstimateIncome) + SizeOf(sentence::EstimateTax) +
                      2 * FixedFormatCapacity + sentence::EstimateRestCapacity <=
                  ResultCapacity,
              "an estimate sentence always fits");
static_assert(SizeOf(sentence::UnknownFilingType) + SizeOf(sentence::UnknownFilingTypeEnd) + 11 <
                  ResultCapacity,
              "the filing type sentence always fits");

// A copy of known size: the compiler turns it into a few wide moves.
template <std::size_t Size>
inline LevorantChar* Append(LevorantChar* out, const sentence::Words<Size>& words) noexcept {
  std::memcpy(out, words.units, sizeof words.units);
  return out + Size;
}

}  // namespace

void WriteEstimateSentence(LevorantChar* out, float income, float tax,
                           std::size_t bracket) noexcept {
  out = Append(out, sentence::EstimateIncome);
  out = FormatFixed2(out, income);
  out = Append(out, sentence::EstimateTax);
  out = FormatFixed2(out, tax);
  // The rate and the words after it, with the terminator, were written at
  // compile time.
  Append(out, sentence::EstimateRests[bracket]);
}

void WriteUnknownFilingTypeSentence(LevorantChar* out, std::int32_t type) noexcept {
  char number[12];
  const char* const end = std::to_chars(number, number + sizeof number, type).ptr;
  out = Append(out, sentence::UnknownFilingType);
  for (const char* c = number; c != end; ++c) *out++ = static_cast<LevorantChar>(*c);
  out = Append(out, sentence::UnknownFilingTypeEnd);
  *out = 0;
}

void WriteNoIncomeSentence(LevorantChar* out) noexcept {
  *Append(out, sentence::NoIncome) = 0;
}

}  // namespace levorant
