// Estimates: one income text in, the TaxCalculator call for its UTF-16 form,
// its record out in the chosen format, and in strict mode a report of a text
// that is not wholly one number.
#ifndef LEVORANT_CLI_ESTIMATE_H
#define LEVORANT_CLI_ESTIMATE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input.h"
#include "levorant.h"
#include "record_formats.h"

namespace levorant::cli {

// Whether the whole text (UTF-8 as typed) is one number as the library reads
// it (the grammar of src/number_text/decimal_grammar.h): [+|-] digits [. digits] [(e|E) [+|-]
// digits], where the digits before or after the point may be left out but not both ("5." and ".5"
// are numbers, "." is not), ASCII only, with white space (space, tab, line feed, vertical tab, form
// feed, carriage return) allowed before and after it.
bool IsWholeNumber(std::string_view text);

// Reads "The income taxes on a yearly income of $INCOME is $TAX with a RATE %
// tax bracket rate." (UTF-8, the words those of calculator/sentence_words.h,
// which the library writes its sentences with), where an amount is [-] digits "." two digits, or
// [-] "inf", and the rate is digits "." two digits. False for any other text.
bool ReadEstimateSentence(std::string_view sentence, EstimateNumbers& numbers);

// Reads a sentence of TaxCalculator into its numbers, which point into utf8
// (the sentence as UTF-8, kept there, and followed there by more than
// BlockSize readable bytes). False if it cannot be read: the internal error
// is then reported to messages.
bool SentenceNumbers(const LevorantChar* sentence, std::string& utf8, EstimateNumbers& numbers,
                     OutputBuffer& messages);

// What strict mode says of an income text that is not wholly one number ("is
// not a number", "holds a NUL character", "is not valid UTF-8"); nullptr for
// one that is.
const char* StrictProblem(std::string_view text);

// The income as a person would say it, for reports: without ".00".
std::string_view IncomeInWords(std::string_view income);

// Appends a report of strict mode to message: `"TEXT" PROBLEM; read as INCOME`.
void AppendStrictReport(std::string_view income, const char* problem, std::string_view read_as,
                        std::string& message);

class IncomeEstimator {
 public:
  // Records go to out, reports to messages.
  IncomeEstimator(std::int32_t filing_type, RecordFormat format, bool strict, OutputBuffer& out,
                  OutputBuffer& messages);

  // Estimates the next line of standard input, counting the lines. False if
  // the library's sentence could not be read back (an internal error,
  // reported; nothing is written for it).
  bool EstimateLine(const IncomeText& income) {
    ++source_.number;
    return Estimate(income);
  }

  // The same for argument `index` of the command line.
  bool EstimateArgument(const IncomeText& income, std::size_t index) {
    source_ = {"argument", index};
    return Estimate(income);
  }

  // Whether strict mode has reported any income.
  bool Reported() const { return reported_; }

 private:
  // The call, and the income's record.
  bool Estimate(const IncomeText& income) {
    const LevorantChar* const sentence = TaxCalculator(filing_type_, income.utf16);
    if (!plain_) return Write(income.typed, income.utf16, income.units, sentence);
    WriteSentenceRecord(sentence, out_);
    return true;
  }

  // The record and report for the other formats and for strict mode. The
  // text's fields apart: as one IncomeText it would be stored for every line.
  bool Write(std::string_view typed, const LevorantChar* utf16, std::size_t units,
             const LevorantChar* sentence);
  void Report(std::string_view income, const char* problem, std::string_view read_as);

  // Where the income came from, for reports: "line 3" or "argument 2".
  struct Source {
    const char* kind;
    std::size_t number;
  };

  std::int32_t filing_type_;
  RecordFormat format_;
  bool strict_;
  bool plain_;  // the sentence as it is, nothing checked
  OutputBuffer& out_;
  OutputBuffer& messages_;
  bool reported_ = false;
  Source source_ = {"line", 0};
  std::string sentence_;  // the sentence as UTF-8 (tabular formats, reports)
  std::string message_;
};

}  // namespace levorant::cli

#endif
