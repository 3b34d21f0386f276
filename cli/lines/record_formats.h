// The record formats: each estimate written to an output buffer as its
// sentence, a CSV row or a JSON object, as UTF-8.
//
// A CSV or JSON record is its leading columns, then the estimate's: today the
// income text alone leads (income_text); a record of a table would lead with
// the table's own columns instead. Each leading value is written with
// WriteCsvField or WriteJsonString (with the separators and keys between
// them), and WriteCsvEstimate or WriteJsonEstimate then adds the estimate's
// columns and ends the record.
#ifndef LEVORANT_CLI_RECORD_FORMATS_H
#define LEVORANT_CLI_RECORD_FORMATS_H

#include <cstddef>
#include <optional>
#include <string_view>

#include "levorant.h"
#include "streams/fast_paths.h"
#include "streams/output_buffer.h"
#include "streams/utf8.h"

namespace levorant::cli {

enum class RecordFormat { Sentence, Csv, Tsv, Jsonl };

// "sentence", "csv", "tsv" or "jsonl".
std::optional<RecordFormat> RecordFormatNamed(std::string_view name);

// The numbers of an estimate, as its sentence shows them: each amount as the
// sentence writes it ("100000.00", "-5000.00", "inf", "-inf"), the rate in
// percent.
struct EstimateNumbers {
  std::string_view income;
  std::string_view tax;
  std::string_view rate;
};

// The column of the income text, and the estimate's columns after it, in
// order: the CSV and TSV header's names and the JSON keys, each named for its
// unit.
inline constexpr std::string_view IncomeTextColumn = "income_text";
inline constexpr std::string_view EstimateColumns[] = {"income_dollars", "tax_dollars",
                                                       "rate_percent"};

// The sentence ----------------------------------------------------------------

// A sentence is copied in runs of at most this many ASCII characters (one run
// for every sentence the library writes).
inline constexpr std::size_t SentenceAsciiRun = 256;

// Appends a sentence that TaxCalculator returned, as UTF-8, and ends the
// line. The sentence is read in blocks of its storage (SentenceReadable).
inline void WriteSentenceRecord(const LevorantChar* sentence, OutputBuffer& out);

// WriteSentenceRecord after its first `copied` units were put at `at`.
void FinishSentenceRecord(const LevorantChar* sentence, std::size_t copied, char* at,
                          OutputBuffer& out);

// CSV (RFC 4180) and TSV ------------------------------------------------------

// The CSV or TSV header line: income_text,income_dollars,tax_dollars,rate_percent
// (separator ',' or '\t').
void WriteCsvHeader(OutputBuffer& out, char separator = ',');

// The estimate's part of a header, after the leading names:
// ",income_dollars,tax_dollars,rate_percent" and the line's end.
void WriteCsvEstimateHeader(OutputBuffer& out, char separator = ',');

// One field of `units` UTF-16 units, without a separator, quoted by the
// rule of every field a host writes (formats::CsvNeedsQuotes): when it holds
// a quote, a comma, a control character (C0, DEL or C1, line breaks among
// them) or white space at either end, with each quote doubled.
void WriteCsvField(const LevorantChar* text, std::size_t units, OutputBuffer& out);

// The estimate's fields after the leading ones (",income,tax,rate", each as
// the sentence shows it), and the line's end.
void WriteCsvEstimate(const EstimateNumbers& numbers, OutputBuffer& out, char separator = ',');

// One CSV row of the income text and its numbers.
void WriteCsvRecord(const LevorantChar* text, std::size_t units, const EstimateNumbers& numbers,
                    OutputBuffer& out);

// One TSV row of the same: the text with each tab, line feed and carriage
// return written as \t, \n and \r, which a TSV field cannot hold.
void WriteTsvRecord(const LevorantChar* text, std::size_t units, const EstimateNumbers& numbers,
                    OutputBuffer& out);

// JSON Lines --------------------------------------------------------------------

// A JSON string of `units` UTF-16 units, in quotes (formats::AppendJsonString):
// escaped as JSON requires, and DEL and the C1 controls as \u00XX too (other
// characters kept as UTF-8, a lone surrogate as U+FFFD).
void WriteJsonString(const LevorantChar* text, std::size_t units, OutputBuffer& out);

// An amount as a JSON number (formats::WriteJsonAmount): the sentence's own
// text ("22000.00", "-0.00"), one of 2^63 or more in magnitude with an exponent
// ("1.00000002004087734272e20"), and an infinite amount as 1e999 or -1e999.
void WriteJsonAmount(std::string_view amount, OutputBuffer& out);

// The estimate's members after the leading ones
// (,"income_dollars":…,"tax_dollars":…,"rate_percent":…, every value a JSON
// number), the object's "}" and the line's end.
void WriteJsonEstimate(const EstimateNumbers& numbers, OutputBuffer& out);

// One JSON object on one line: {"income_text":…,"income_dollars":…,…}.
void WriteJsonRecord(const LevorantChar* text, std::size_t units, const EstimateNumbers& numbers,
                     OutputBuffer& out);

inline void WriteSentenceRecord(const LevorantChar* sentence, OutputBuffer& out) {
  // The common case inline: the whole sentence in one ASCII run.
  char* const at = out.Reserve(SentenceAsciiRun + 1);
  const std::size_t copied = CopyAsciiPrefix(sentence, SentenceReadable, at, SentenceAsciiRun);
  if (sentence[copied] != 0 || out.LineByLine()) {
    return FinishSentenceRecord(sentence, copied, at, out);
  }
  at[copied] = '\n';
  out.Commit(at + copied + 1);
}

}  // namespace levorant::cli

#endif
