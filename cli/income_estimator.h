// One income text in, one record out: the text converted to UTF-16 for
// TaxCalculator, the sentence it returns written in the chosen format, and
// in strict mode a report of a text that is not wholly one number. Its
// buffers are reused from income to income.
#ifndef LEVORANT_CLI_INCOME_ESTIMATOR_H
#define LEVORANT_CLI_INCOME_ESTIMATOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "income_check.h"
#include "output_buffer.h"
#include "record_formats.h"

namespace levorant::cli {

// Where an income came from, for reports: "line 3" or "argument 2".
struct IncomeSource {
  const char* kind;
  std::size_t number;
};

class IncomeEstimator {
 public:
  IncomeEstimator(std::int32_t filing_type, RecordFormat format, bool strict, OutputBuffer& out);

  // Estimates one income text (UTF-8 as typed). `padded`: the text is
  // followed by at least Utf8BlockSlack readable bytes. False if the
  // library's sentence could not be read back (an internal error, reported
  // on standard error; nothing is written for it).
  bool Estimate(std::string_view income, bool padded, IncomeSource source);

  // Whether strict mode has reported any income.
  bool Reported() const { return reported_; }

 private:
  // The sentence as UTF-8 (in sentence_), and its numbers.
  bool ReadSentence(const LevorantChar* sentence, std::string_view& text, EstimateNumbers& numbers);
  void Report(std::string_view income, IncomeProblem problem, IncomeSource source,
              std::string_view read_as);

  std::int32_t filing_type_;
  RecordFormat format_;
  bool strict_;
  OutputBuffer& out_;
  bool reported_ = false;
  std::size_t text_capacity_ = 0;
  std::unique_ptr<LevorantChar[]> text_;
  std::string sentence_;     // the sentence as UTF-8 (tabular formats, reports)
  std::string income_text_;  // the text as the host read it, as UTF-8
  std::string message_;
};

}  // namespace levorant::cli

#endif
