// The sentences that are not estimates.
#include "result_sentence.h"

#include <charconv>
#include <iterator>

#include "sentence_texts.h"

namespace levorant {

static_assert(std::size(sentence::UnknownFilingType.units) +
                      std::size(sentence::UnknownFilingTypeEnd.units) + 11 <
                  ResultCapacity,
              "the filing type sentence always fits");

void WriteUnknownFilingTypeSentence(LevorantChar* out, std::int32_t type) noexcept {
  using sentence::Append;
  char number[12];
  const char* const end = std::to_chars(number, number + sizeof number, type).ptr;
  out = Append(out, sentence::UnknownFilingType);
  for (const char* c = number; c != end; ++c) *out++ = static_cast<LevorantChar>(*c);
  out = Append(out, sentence::UnknownFilingTypeEnd);
  *out = 0;
}

void WriteNoIncomeSentence(LevorantChar* out) noexcept {
  *sentence::Append(out, sentence::NoIncome) = 0;
}

}  // namespace levorant
