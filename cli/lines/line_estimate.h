// Estimates: one income text in, its record out in the chosen format (the
// sentence from the TaxCalculator call for its UTF-16 form, the numbers of
// the other formats from the library's estimate), and in strict mode a
// report of a text that is not wholly one number.
#ifndef LEVORANT_CLI_LINE_ESTIMATE_H
#define LEVORANT_CLI_LINE_ESTIMATE_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "brackets/bracket_tables.h"
#include "calculator/estimate.h"
#include "levorant.h"
#include "lines/input.h"
#include "lines/record_formats.h"
#include "number_text/fixed_format.h"
#include "streams/fast_paths.h"

namespace levorant::cli {

// Whether the whole text (UTF-8 as typed) is one number as the library reads
// it (the grammar of src/number_text/decimal_grammar.h): [+|-] digits [. digits] [(e|E) [+|-]
// digits], where the digits before or after the point may be left out but not both ("5." and ".5"
// are numbers, "." is not), ASCII only, with white space (space, tab, line feed, vertical tab, form
// feed, carriage return) allowed before and after it.
bool IsWholeNumber(std::string_view text);

namespace estimate_texts {

// Copies `size` units (at least one), all ASCII, to bytes; may store up to a
// block past them and read up to a block of units past them.
inline void Narrow(const LevorantChar* units, std::size_t size, char* out) {
#if defined(LEVORANT_CLI_SSE2)
  std::size_t i = 0;
  do {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(out + i),
        _mm_packus_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i)),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i + 8))));
    i += BlockSize;
  } while (i < size);
#else
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(units[i]);
#endif
}

// The text of each bracket's rate, as FormatFixed2 writes it, made at compile
// time; each is followed by more than a block of readable bytes.
struct RateText {
  char text[2 * BlockSize];
  std::size_t size;
};
inline constexpr std::size_t Rates = brackets::BracketRatePercents.size();
inline constexpr std::array<RateText, Rates> RateTexts = [] {
  std::array<RateText, Rates> texts{};
  for (std::size_t k = 0; k < Rates; ++k) {
    LevorantChar units[number_text::FixedFormatCapacity] = {};
    const LevorantChar* const end =
        number_text::FormatFixed2(units, brackets::BracketRatePercents[k]);
    texts[k].size = static_cast<std::size_t>(end - units);
    for (std::size_t i = 0; i < texts[k].size; ++i) texts[k].text[i] = static_cast<char>(units[i]);
  }
  return texts;
}();

}  // namespace estimate_texts

// The numbers of estimates as texts, from the library's own code: the
// estimate of calculator::ComputeEstimate, each amount and the rate written
// as the sentence writes them, "%.2f" by number_text::FormatFixed2
// ("100000.00", "-0.00", "inf", "-inf"; the rate "22.00"). Inline: every
// record of a tabular format takes it.
class EstimateTexts {
 public:
  // The numbers of the estimate for `type`, which must be a filing type 1 to
  // 4, and `income` (NUL-terminated UTF-16). They stay until the next call,
  // each followed by more than BlockSize readable bytes.
  EstimateNumbers Compute(std::int32_t type, const LevorantChar* income) {
    const calculator::Estimate estimate = calculator::ComputeEstimate(type, income);
    EstimateNumbers numbers;
    numbers.income = Write(estimate.income, texts_[0]);
    numbers.tax = Write(estimate.tax, texts_[1]);
    // The rate is its bracket's, whose text is made once.
    const estimate_texts::RateText& rate = estimate_texts::RateTexts[estimate.bracket];
    numbers.rate = std::string_view(rate.text, rate.size);
    return numbers;
  }

 private:
  // Room for an amount's text, in whole blocks.
  static constexpr std::size_t Room = 4 * BlockSize;
  static_assert(number_text::FixedFormatCapacity <= Room, "an amount's text fits in the room");

  // The text of one amount at out (Room + BlockSize bytes).
  std::string_view Write(float amount, char* out) {
    // The formatter writes UTF-16, all of it ASCII.
    const LevorantChar* const end = number_text::FormatFixed2(units_, amount);
    const auto size = static_cast<std::size_t>(end - units_);
    estimate_texts::Narrow(units_, size, out);
    return {out, size};
  }

  LevorantChar units_[Room + BlockSize] = {};  // the formatter's UTF-16, read in blocks
  char texts_[2][Room + BlockSize] = {};       // the income's and the tax's
};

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

  // Estimates the next line of standard input, counting the lines.
  void EstimateLine(const IncomeText& income) {
    ++source_.number;
    Estimate(income);
  }

  // The same for argument `index` of the command line.
  void EstimateArgument(const IncomeText& income, std::size_t index) {
    source_ = {"argument", index};
    Estimate(income);
  }

  // Whether strict mode has reported any income.
  bool Reported() const { return reported_; }

 private:
  // The income's record: the call's sentence as it is, or the rest.
  void Estimate(const IncomeText& income) {
    if (plain_) return WriteSentenceRecord(TaxCalculator(filing_type_, income.utf16), out_);
    Write(income.typed, income.utf16, income.units);
  }

  // The record and report for the other formats and for strict mode. The
  // text's fields apart: as one IncomeText it would be stored for every line.
  void Write(std::string_view typed, const LevorantChar* utf16, std::size_t units);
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
  EstimateTexts texts_;  // the numbers (tabular formats, reports)
  std::string message_;
};

}  // namespace levorant::cli

#endif
