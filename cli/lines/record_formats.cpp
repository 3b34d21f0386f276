#include "lines/record_formats.h"

#include <iterator>
#include <string_view>

#include "formats/quoting.h"

namespace levorant::cli {
namespace {

// C0, DEL and C1: the controls that CSV quotes and JSON escapes.
bool IsControl(char16_t unit) { return unit < 0x20 || (unit >= 0x7F && unit <= 0x9F); }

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

// Appends one character (not the terminator) of text as UTF-8; returns the
// units it took.
std::size_t AppendCharacter(const LevorantChar* text, OutputBuffer& out) {
  std::size_t taken = 1;
  out.Commit(EncodeUtf8Character(text, taken, out.Reserve(4)));
  return taken;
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

bool CsvNeedsQuotes(const LevorantChar* text, std::size_t units) {
  if (units == 0) return false;
  const auto blank = [](char16_t unit) { return unit == ' ' || unit == '\t'; };
  if (blank(UnitAt(text, 0)) || blank(UnitAt(text, units - 1))) return true;
  for (std::size_t i = 0; i < units; ++i) {
    const char16_t unit = UnitAt(text, i);
    if (unit == '"' || unit == ',' || IsControl(unit)) return true;
  }
  return false;
}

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
  const bool quoted = CsvNeedsQuotes(text, units);
  if (quoted) out.Append('"');
  for (std::size_t i = 0; i < units;) {
    const char16_t unit = UnitAt(text, i);
    if (unit >= 0x80) {
      i += AppendCharacter(text + i, out);
      continue;
    }
    if (unit == '"') out.Append('"');
    out.Append(static_cast<char>(unit));
    ++i;
  }
  if (quoted) out.Append('"');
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
  for (std::size_t i = 0; i < units;) {
    const char16_t unit = UnitAt(text, i);
    if (unit >= 0x80) {
      i += AppendCharacter(text + i, out);
      continue;
    }
    if (unit == '\t' || unit == '\n' || unit == '\r') {
      out.Append(unit == '\t' ? "\\t" : unit == '\n' ? "\\n" : "\\r");
    } else {
      out.Append(static_cast<char>(unit));
    }
    ++i;
  }
  WriteCsvEstimate(numbers, out, '\t');
}

// JSON Lines -----------------------------------------------------------------------

void WriteJsonString(const LevorantChar* text, std::size_t units, OutputBuffer& out) {
  out.Append('"');
  for (std::size_t i = 0; i < units;) {
    const char16_t unit = UnitAt(text, i);
    if (unit >= 0xA0) {
      i += AppendCharacter(text + i, out);
      continue;
    }
    ++i;
    if (unit == '"' || unit == '\\' || IsControl(unit)) {
      formats::AppendJsonEscape(unit, out);
    } else {
      out.Append(static_cast<char>(unit));
    }
  }
  out.Append('"');
}

void WriteJsonAmount(std::string_view amount, OutputBuffer& out) {
  if (amount == "inf" || amount == "-inf") {
    out.Append(amount[0] == '-' ? "-1e999" : "1e999");
  } else {
    out.Append(amount);
  }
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
