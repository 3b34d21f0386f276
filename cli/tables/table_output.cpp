#include "tables/table_output.h"

#include <algorithm>
#include <cstring>

#include "formats/delimited_fields.h"
#include "formats/json_values.h"

namespace levorant::cli {
namespace {

// Appending to a std::string as to an OutputBuffer.
struct StringSink {
  std::string& text;
  void Append(std::string_view bytes) { text.append(bytes); }
  void Append(char byte) { text += byte; }
};

template <typename Sink>
bool AppendJsonStringTo(std::string_view text, Sink& out) {
  return formats::AppendJsonString(text.data(), text.size(), out);
}

// Whether a field copied as it came (CSV to CSV) must still be quoted to be
// read back as it came: it holds a quote or a line break. (A comma it cannot
// hold unquoted.)
bool CopyNeedsQuotes(std::string_view text) {
  return text.find_first_of("\"\r\n") != std::string_view::npos;
}

}  // namespace

std::array<std::string, 3> EstimateColumnNames(const std::vector<std::string>& columns) {
  std::array<std::string, 3> names;
  const auto taken = [&](const std::string& name) {
    return std::find(columns.begin(), columns.end(), name) != columns.end() ||
           std::find(names.begin(), names.end(), name) != names.end();
  };
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string base(EstimateColumns[k]);
    std::string name = base;
    for (unsigned n = 1; taken(name); ++n) name = base + '_' + std::to_string(n);
    names[k] = name;
  }
  return names;
}

TableWriter::TableWriter(TableFormat format, TableFormat input,
                         const std::vector<std::string>& columns, OutputBuffer& out)
    : format_(format),
      input_(input),
      columns_(columns),
      estimate_names_(EstimateColumnNames(columns)),
      out_(out),
      whole_rows_(input == format && format != TableFormat::Jsonl) {
  for (std::size_t k = 0; k < estimate_names_.size(); ++k) {
    StringSink sink{json_estimate_keys_[k]};
    sink.Append(',');
    AppendJsonStringTo(estimate_names_[k], sink);
    sink.Append(':');
  }
  for (const std::string& column : columns_) {
    json_keys_.emplace_back();
    StringSink sink{json_keys_.back()};
    AppendJsonStringTo(column, sink);
    sink.Append(':');
  }
}

bool TableWriter::WriteHeader() {
  if (format_ == TableFormat::Jsonl) return true;
  changes_ = {};
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  bool first = true;
  for (const std::string& column : columns_) {
    if (!first) out_.Append(separator);
    first = false;
    if (input_ == TableFormat::Csv && format_ == TableFormat::Csv) {
      WriteField(Field{column, FieldForm::Plain});  // copied as it came
    } else {
      WriteValue(column);
    }
  }
  for (const std::string& name : estimate_names_) {
    if (!first) out_.Append(separator);
    first = false;
    WriteValue(name);
  }
  out_.EndLine();
  return !changes_.escaped;
}

void TableWriter::WriteValue(std::string_view value) {
  if (format_ == TableFormat::Csv) return formats::AppendCsvField(value.data(), value.size(), out_);
  if (formats::AppendTsvField(value.data(), value.size(), out_)) changes_.escaped = true;
}

void TableWriter::WriteField(const Field& field) {
  if (format_ == TableFormat::Csv && input_ == TableFormat::Csv) {
    // Copied as it came: a quoted field in its quotes, with its quotes
    // doubled as they stand; any other one as it is, quoted only where it
    // would not be read back so.
    if (field.form == FieldForm::Quoted) {
      out_.Append('"');
      out_.Append(field.text);
      return out_.Append('"');
    }
    const std::string_view value = FieldValue(field, scratch_);
    if (CopyNeedsQuotes(value)) return formats::AppendCsvQuoted(value.data(), value.size(), out_);
    return out_.Append(value);
  }
  WriteValue(FieldValue(field, scratch_));
}

void TableWriter::WriteNumbers(const EstimateNumbers* numbers, bool first) {
  if (format_ == TableFormat::Jsonl) {
    const std::string_view amounts[] = {numbers ? numbers->income : "", numbers ? numbers->tax : "",
                                        numbers ? numbers->rate : ""};
    for (std::size_t k = 0; k < 3; ++k) {
      out_.Append(std::string_view(json_estimate_keys_[k]).substr(first && k == 0 ? 1 : 0));
      if (numbers) {
        formats::AppendJsonAmount(amounts[k], out_);
      } else {
        out_.Append("null");
      }
    }
    return;
  }
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  if (numbers == nullptr) {
    const char empty[] = {separator, separator, separator};
    return out_.Append(std::string_view(empty, sizeof empty).substr(first ? 1 : 0));
  }
  // The three in one piece of the buffer: each is at most a few dozen bytes.
  const std::size_t size = numbers->income.size() + numbers->tax.size() + numbers->rate.size() + 3;
  char* at = out_.Reserve(size);
  for (const std::string_view number : {numbers->income, numbers->tax, numbers->rate}) {
    if (!first) *at++ = separator;
    first = false;
    std::memcpy(at, number.data(), number.size());
    at += number.size();
  }
  out_.Commit(at);
}

bool TableWriter::WriteWhole(std::string_view text, const EstimateNumbers& numbers) {
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  const std::size_t size =
      text.size() + numbers.income.size() + numbers.tax.size() + numbers.rate.size() + 4;
  // Room for what the blocks store past the row's end.
  constexpr std::size_t Overshoot = 4 * BlockSize;
  if (size + Overshoot > OutputBuffer::Capacity) return false;
  char* at = out_.Reserve(size + Overshoot);
#if defined(LEVORANT_CLI_SSE2)
  // Blocks of 16 bytes, past the ends of what counts: the row is followed by
  // LinePadding readable bytes, and each number by more than a block of its
  // room (EstimateTexts).
  const auto copy = [&at](std::string_view bytes) {
    // The first block whatever the length: most numbers are shorter.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())));
    for (std::size_t i = BlockSize; i < bytes.size(); i += BlockSize) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i)));
    }
    at += bytes.size();
  };
  if (text.size() <= 4 * BlockSize) {
    copy(text);
  } else {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
#else
  const auto copy = [&at](std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    at += bytes.size();
  };
  copy(text);
#endif
  *at++ = separator;
  copy(numbers.income);
  *at++ = separator;
  copy(numbers.tax);
  *at++ = separator;
  copy(numbers.rate);
  *at++ = '\n';
  out_.Commit(at);
  if (out_.LineByLine()) out_.Flush();
  return true;
}

RowChanges TableWriter::WriteRow(const TableRow& row, const EstimateNumbers* numbers) {
  // The common row first: one that stays as it came (see below), whole, with
  // its numbers.
  if (whole_rows_ && (row.verbatim || format_ == TableFormat::Tsv) && numbers != nullptr &&
      row.fields.size() == columns_.size() && WriteWhole(row.text, *numbers)) {
    return {};
  }
  changes_ = {};
  if (format_ == TableFormat::Jsonl) {
    WriteJsonRow(row, numbers);
    out_.EndLine();
    return changes_;
  }
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  std::size_t written = 0;
  if (input_ == format_ && (format_ == TableFormat::Tsv || row.verbatim)) {
    // The row as it came: TSV has nothing to change, and a verbatim CSV row
    // neither (a quoted field stays quoted as it came).
    written = row.fields.size();
    out_.Append(row.text);
  } else if (input_ != TableFormat::Jsonl) {
    for (const Field& field : row.fields) {
      if (written++ > 0) out_.Append(separator);
      WriteField(field);
    }
  } else {
    // JSON Lines in: each column's value under its key, as the run found it
    // (none for a line that is not an object).
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      if (written++ > 0) out_.Append(separator);
      const std::size_t at =
          j < row.column_fields.size() ? row.column_fields[j] : row.fields.size();
      if (at < row.fields.size()) WriteField(row.fields[at]);
    }
    changes_.left_out = row.other_keys;
  }
  for (; written < columns_.size(); ++written) {
    if (written > 0) out_.Append(separator);
  }
  WriteNumbers(numbers, written == 0);
  out_.EndLine();
  return changes_;
}

void TableWriter::WriteJsonRow(const TableRow& row, const EstimateNumbers* numbers) {
  if (row.fault == TableRow::Fault::NotObject) return out_.Append(row.text);
  if (input_ == TableFormat::Jsonl) {
    // The object as it came, the estimate's members added before its
    // closing brace.
    std::string_view text = row.text;
    while (!text.empty() && text.back() != '}') text.remove_suffix(1);
    text.remove_suffix(1);
    out_.Append(text);
    WriteNumbers(numbers, row.fields.empty());
    out_.Append('}');
    return;
  }
  out_.Append('{');
  for (std::size_t j = 0; j < row.fields.size(); ++j) {
    if (j > 0) out_.Append(',');
    if (j < json_keys_.size()) {
      out_.Append(json_keys_[j]);
    } else {
      out_.Append('"');
      out_.Append(std::to_string(j + 1));
      out_.Append("\":");
    }
    AppendJsonStringTo(FieldValue(row.fields[j], scratch_), out_);
  }
  WriteNumbers(numbers, row.fields.empty());
  out_.Append('}');
}

}  // namespace levorant::cli
