#include "lines/line_estimate.h"

#include <cstddef>
#include <cstring>

#include "formats/quoting.h"
#include "formats/utf8_characters.h"
#include "number_text/decimal_grammar.h"

namespace levorant::cli {

const char* StrictProblem(std::string_view text) {
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return "holds a NUL character";
  if (!formats::IsWellFormedUtf8(text)) return "is not valid UTF-8";
  if (!IsWholeNumber(text)) return "is not a number";
  return nullptr;
}

std::string_view IncomeInWords(std::string_view income) {
  constexpr std::string_view NoCents = ".00";
  if (income.size() > NoCents.size() && income.substr(income.size() - NoCents.size()) == NoCents) {
    income.remove_suffix(NoCents.size());
  }
  return income;
}

void AppendStrictReport(std::string_view income, const char* problem, std::string_view read_as,
                        std::string& message) {
  formats::AppendQuoted(income, message);
  message += ' ';
  message += problem;
  message += "; read as ";
  message += read_as;
}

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

IncomeEstimator::IncomeEstimator(std::int32_t filing_type, RecordFormat format, bool strict,
                                 OutputBuffer& out, OutputBuffer& messages)
    : filing_type_(filing_type),
      format_(format),
      strict_(strict),
      plain_(format == RecordFormat::Sentence && !strict),
      out_(out),
      messages_(messages) {}

void IncomeEstimator::Write(std::string_view typed, const LevorantChar* utf16, std::size_t units) {
  const char* const problem = strict_ ? StrictProblem(typed) : nullptr;
  if (format_ == RecordFormat::Sentence) {
    if (problem != nullptr) {
      Report(typed, problem, IncomeInWords(texts_.Compute(filing_type_, utf16).income));
    }
    WriteSentenceRecord(TaxCalculator(filing_type_, utf16), out_);
    return;
  }
  const EstimateNumbers numbers = texts_.Compute(filing_type_, utf16);
  if (problem != nullptr) Report(typed, problem, IncomeInWords(numbers.income));
  switch (format_) {
    case RecordFormat::Csv:
      WriteCsvRecord(utf16, units, numbers, out_);
      break;
    case RecordFormat::Tsv:
      WriteTsvRecord(utf16, units, numbers, out_);
      break;
    case RecordFormat::Jsonl:
      WriteJsonRecord(utf16, units, numbers, out_);
      break;
    case RecordFormat::Sentence:  // written above
      break;
  }
}

void IncomeEstimator::Report(std::string_view income, const char* problem,
                             std::string_view read_as) {
  reported_ = true;
  message_ = "levorant: ";
  message_ += source_.kind;
  message_ += ' ';
  message_ += std::to_string(source_.number);
  message_ += ": ";
  AppendStrictReport(income, problem, read_as, message_);
  messages_.Append(message_);
  messages_.EndLine();
}

}  // namespace levorant::cli
