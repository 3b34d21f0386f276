#include "lines/record_formats.h"

#include <iterator>
#include <string_view>

#include "formats/delimited_fields.h"
#include "formats/json_values.h"

namespace levorant::cli {
namespace {

// Appends text as UTF-8, up to its terminator; the text lies in `readable`
// units that may all be read (see CopyAsciiPrefix).
void AppendUtf16(const LevorantChar* text, std::size_t readable, OutputBuffer& out) {
  for (;;) {
    // Room for a run and for the character after it.
    char* at = out.Reserve(SentenceAsciiRun + 4);
    const std::size_t copied = CopyAsciiPrefix(text, readable, at, SentenceAsciiRun);
    text += copied, at += copied, readable -= copied;
    if (*text == 0) return out.Commit(at);
    if (copied < SentenceAsciiRun) {
      std::size_t taken = 0;
      at = EncodeUtf8Character(text, taken, at);
      text += taken, readable -= taken;
    }
    out.Commit(at);
  }
}

struct FormatName {
  std::string_view name;
  RecordFormat format;
};

constexpr FormatName FormatNames[] = {
    {"sentence", RecordFormat::Sentence},
    {"csv", RecordFormat::Csv},
    {"tsv", RecordFormat::Tsv},
    {"jsonl", RecordFormat::Jsonl},
};

// A member after the first: the key and a number of the sentence, ASCII both,
// nothing to escape.
void WriteJsonNumber(std::string_view key, std::string_view number, OutputBuffer& out) {
  out.Append(",\"");
  out.Append(key);
  out.Append("\":");
  WriteJsonAmount(number, out);
}

}  // namespace

// The formats ------------------------------------------------------------------

std::optional<RecordFormat> RecordFormatNamed(std::string_view name) {
  for (const FormatName& entry : FormatNames) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

// The sentence -------------------------------------------------------------------

void FinishSentenceRecord(const LevorantChar* sentence, std::size_t copied, char* at,
                          OutputBuffer& out) {
  out.Commit(at + copied);
  AppendUtf16(sentence + copied, SentenceReadable - copied, out);
  out.EndLine();
}

// CSV ------------------------------------------------------------------------------

void WriteCsvHeader(OutputBuffer& out, char separator) {
  out.Append(IncomeTextColumn);
  WriteCsvEstimateHeader(out, separator);
}

void WriteCsvEstimateHeader(OutputBuffer& out, char separator) {
  for (const std::string_view name : EstimateColumns) {
    out.Append(separator);
    out.Append(name);
  }
  out.EndLine();
}

void WriteCsvField(const LevorantChar* text, std::size_t units, OutputBuffer& out) {
  formats::AppendCsvField(text, units, out);
}

void WriteCsvEstimate(const EstimateNumbers& numbers, OutputBuffer& out, char separator) {
  // The numbers hold no quote, comma, control or blank.
  for (const std::string_view number : {numbers.income, numbers.tax, numbers.rate}) {
    out.Append(separator);
    out.Append(number);
  }
  out.EndLine();
}

void WriteCsvRecord(const LevorantChar* text, std::size_t units, const EstimateNumbers& numbers,
                    OutputBuffer& out) {
  WriteCsvField(text, units, out);
  WriteCsvEstimate(numbers, out);
}

void WriteTsvRecord(const LevorantChar* text, std::size_t units, const EstimateNumbers& numbers,
                    OutputBuffer& out) {
  formats::AppendTsvField(text, units, out);
  WriteCsvEstimate(numbers, out, '\t');
}

// JSON Lines -----------------------------------------------------------------------

void WriteJsonString(const LevorantChar* text, std::size_t units, OutputBuffer& out) {
  formats::AppendJsonString(text, units, out);
}

void WriteJsonAmount(std::string_view amount, OutputBuffer& out) {
  formats::AppendJsonAmount(amount, out);
}

void WriteJsonEstimate(const EstimateNumbers& numbers, OutputBuffer& out) {
  const std::string_view values[] = {numbers.income, numbers.tax, numbers.rate};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    WriteJsonNumber(EstimateColumns[i], values[i], out);
  }
  out.Append('}');
  out.EndLine();
}

void WriteJsonRecord(const LevorantChar* text, std::size_t units, const EstimateNumbers& numbers,
                     OutputBuffer& out) {
  out.Append("{\"");
  out.Append(IncomeTextColumn);
  out.Append("\":");
  WriteJsonString(text, units, out);
  WriteJsonEstimate(numbers, out);
}

}  // namespace levorant::cli
