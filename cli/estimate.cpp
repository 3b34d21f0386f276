#include "estimate.h"

#include <cstring>

#include "calculator/sentence_words.h"
#include "number_text/decimal_grammar.h"
#include "quoting.h"

namespace levorant::cli {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// What strict mode says of a text that is not wholly one number; nullptr for
// one that is.
const char* Problem(std::string_view text) {
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return "holds a NUL character";
  if (!IsWellFormedUtf8(text)) return "is not valid UTF-8";
  if (!IsWholeNumber(text)) return "is not a number";
  return nullptr;
}

// The sentence's fixed words around the numbers, the library's own.
namespace words = calculator::sentence_words;

// Takes `words` from the front of text.
bool Take(std::string_view& text, std::string_view words) {
  if (text.substr(0, words.size()) != words) return false;
  text.remove_prefix(words.size());
  return true;
}

// Takes digits "." two digits from the front of text (after `start` bytes of
// sign), into number.
bool TakeFixed(std::string_view& text, std::size_t start, std::string_view& number) {
  std::size_t i = start;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == start || i + 3 > text.size() || text[i] != '.' || !IsDigit(text[i + 1]) ||
      !IsDigit(text[i + 2])) {
    return false;
  }
  number = text.substr(0, i + 3);
  text.remove_prefix(i + 3);
  return true;
}

// Takes an amount: [-] digits "." two digits, or [-] "inf".
bool TakeAmount(std::string_view& text, std::string_view& amount) {
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.substr(sign, 3) == "inf") {
    amount = text.substr(0, sign + 3);
    text.remove_prefix(sign + 3);
    return true;
  }
  return TakeFixed(text, sign, amount);
}

// The income as a person would say it, for reports: without ".00".
std::string_view IncomeInWords(std::string_view income) {
  constexpr std::string_view NoCents = ".00";
  if (income.size() > NoCents.size() && income.substr(income.size() - NoCents.size()) == NoCents) {
    income.remove_suffix(NoCents.size());
  }
  return income;
}

}  // namespace

bool IsWholeNumber(std::string_view text) {
  using number_text::IsDecimalSpace;
  using Cursor = number_text::BoundedCursor<char>;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end && IsDecimalSpace(*p)) ++p;
  const auto number = number_text::ScanDecimal(Cursor{p, end}, [](unsigned) {});
  if (!number.found) return false;
  for (p = number.end.p; p != end; ++p) {
    if (!IsDecimalSpace(*p)) return false;
  }
  return true;
}

bool ReadEstimateSentence(std::string_view sentence, EstimateNumbers& numbers) {
  std::string_view rest = sentence;
  return Take(rest, words::EstimateIncome) && TakeAmount(rest, numbers.income) &&
         Take(rest, words::EstimateTax) && TakeAmount(rest, numbers.tax) &&
         Take(rest, words::EstimateRate) && TakeFixed(rest, 0, numbers.rate) &&
         Take(rest, words::EstimateEnd) && rest.empty();
}

IncomeEstimator::IncomeEstimator(std::int32_t filing_type, RecordFormat format, bool strict,
                                 OutputBuffer& out, OutputBuffer& messages)
    : filing_type_(filing_type),
      format_(format),
      strict_(strict),
      plain_(format == RecordFormat::Sentence && !strict),
      out_(out),
      messages_(messages) {}

bool IncomeEstimator::Write(std::string_view typed, const LevorantChar* utf16, std::size_t units,
                            const LevorantChar* sentence) {
  const char* const problem = strict_ ? Problem(typed) : nullptr;
  if (format_ == RecordFormat::Sentence && problem == nullptr) {
    WriteSentenceRecord(sentence, out_);
    return true;
  }
  std::size_t count = 0;
  while (sentence[count] != 0) ++count;
  if (sentence_.size() < Utf8Room(count)) sentence_.resize(Utf8Room(count));
  const std::string_view text(
      sentence_.data(),
      static_cast<std::size_t>(EncodeUtf8(sentence, count, sentence_.data()) - sentence_.data()));
  EstimateNumbers numbers;
  if (!ReadEstimateSentence(text, numbers)) {
    message_ = "levorant: internal error: the library's sentence cannot be read: ";
    AppendQuoted(text, message_);
    messages_.Append(message_);
    messages_.EndLine();
    return false;
  }
  if (problem != nullptr) Report(typed, problem, IncomeInWords(numbers.income));
  switch (format_) {
    case RecordFormat::Sentence:
      out_.Append(text);
      out_.EndLine();
      break;
    case RecordFormat::Csv:
      WriteCsvRecord(utf16, units, numbers, out_);
      break;
    case RecordFormat::Jsonl:
      WriteJsonRecord(utf16, units, numbers, out_);
      break;
  }
  return true;
}

void IncomeEstimator::Report(std::string_view income, const char* problem,
                             std::string_view read_as) {
  reported_ = true;
  message_ = "levorant: ";
  message_ += source_.kind;
  message_ += ' ';
  message_ += std::to_string(source_.number);
  message_ += ": ";
  AppendQuoted(income, message_);
  message_ += ' ';
  message_ += problem;
  message_ += "; read as ";
  message_ += read_as;
  messages_.Append(message_);
  messages_.EndLine();
}

}  // namespace levorant::cli
