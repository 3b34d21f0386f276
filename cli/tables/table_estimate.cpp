#include "tables/table_estimate.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "brackets/filing_type_names.h"
#include "formats/quoting.h"
#include "levorant.h"
#include "lines/filing_type_choices.h"
#include "lines/line_estimate.h"
#include "tables/json_columns.h"

namespace levorant::cli {
namespace {

constexpr std::size_t None = JsonColumns::None;

TableFormat TableFormatOf(RecordFormat format) {
  switch (format) {
    case RecordFormat::Tsv:
      return TableFormat::Tsv;
    case RecordFormat::Jsonl:
      return TableFormat::Jsonl;
    default:
      return TableFormat::Csv;
  }
}

// Whether text (at most 24 bytes) begins the bytes at memo, in words of 8 or
// 4 bytes where it is that long (the last one over the one before it).
bool SameShort(const char* memo, std::string_view text) {
  const std::size_t size = text.size();
  const auto same = [&](std::size_t at, std::size_t width) {
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, memo + at, width);
    std::memcpy(&b, text.data() + at, width);
    return a == b;
  };
  if (size >= 8) {
    return same(0, 8) && (size <= 16 || same(8, 8)) && same(size - 8, 8);
  }
  if (size >= 4) return same(0, 4) && same(size - 4, 4);
  return std::memcmp(memo, text.data(), size) == 0;
}

// The first column of that name, or None.
std::size_t ColumnNamed(const std::vector<std::string>& columns, std::string_view name) {
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (columns[j] == name) return j;
  }
  return None;
}

// "1 field", "2 fields".
std::string Counted(std::size_t count, const char* noun) {
  return std::to_string(count) + ' ' + noun + (count == 1 ? "" : "s");
}

// "no column "NAME" in the header; it has "a", "b"".
std::string UnknownColumn(std::string_view name, const std::vector<std::string>& columns) {
  std::string message = "no column ";
  formats::AppendQuoted(name, message);
  message += " in the header; its columns are ";
  for (std::size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) message += ", ";
    formats::AppendQuoted(columns[j], message);
  }
  return message;
}

class TableRun {
 public:
  TableRun(const TableOptions& options, OutputBuffer& out, OutputBuffer& messages)
      : options_(options),
        json_(options.input == TableInput::Jsonl),
        sentences_(options.format == RecordFormat::Sentence),
        out_(out),
        messages_(messages) {}

  // The columns, from the header row or the first JSON line (on input line
  // `line`); false if a named one is not there (usage_error says so).
  bool SetColumns(const std::vector<std::string>& columns, std::string& usage_error,
                  std::size_t line = 1) {
    columns_ = columns;
    has_columns_ = true;
    if (json_) {
      std::vector<std::string> more{options_.income_column};
      if (options_.filing_column) more.push_back(*options_.filing_column);
      json_columns_.emplace(columns_, more);
      income_ = json_columns_->Named(options_.income_column);
      if (options_.filing_column) filing_ = json_columns_->Named(*options_.filing_column);
    } else {
      income_ = ColumnNamed(columns_, options_.income_column);
      if (income_ == None) {
        usage_error = UnknownColumn(options_.income_column, columns_);
        return false;
      }
      if (options_.filing_column) {
        filing_ = ColumnNamed(columns_, *options_.filing_column);
        if (filing_ == None) {
          usage_error = UnknownColumn(*options_.filing_column, columns_);
          return false;
        }
      }
    }
    if (!sentences_) {
      writer_.emplace(TableFormatOf(options_.format),
                      json_                               ? TableFormat::Jsonl
                      : options_.input == TableInput::Tsv ? TableFormat::Tsv
                                                          : TableFormat::Csv,
                      columns_, out_);
      const RowChanges changes = writer_->WriteHeader();
      if (changes.escaped) {
        reported_ = true;
        message_ = HeaderReport(line) +
                   "the header holds a tab or a line break, which TSV cannot hold: written as "
                   "\\t, \\n or \\r";
        SendReport();
      }
      // Notes: well formed, but easy to misread.
      if (changes.replaced) {
        message_ = HeaderReport(line) +
                   "the header holds bytes that are not UTF-8: written in JSON as U+FFFD";
        SendReport();
      }
      for (const auto& [name, renamed] : writer_->RenamedColumns()) {
        message_ = HeaderReport(line) + "the header has the name ";
        formats::AppendQuoted(name, message_);
        message_ += " twice";
        if (options_.format == RecordFormat::Jsonl) {
          message_ += ": the second is the key ";
          formats::AppendQuoted(renamed, message_);
        }
        SendReport();
      }
      // The rows before the columns were known, in their places.
      for (; rows_before_columns_ > 0; --rows_before_columns_) {
        writer_->WriteRow(TableRow{}, nullptr);
      }
    }
    return true;
  }

  // The CSV header's own fault: text after the closing quote of a name,
  // reported as a row's is (the name kept as it stands).
  void HeaderFault(const TableRow& header) {
    if (header.fault != TableRow::Fault::TextAfterQuote) return;
    Report(header) +=
        "the header has text after the closing quote of a name, which readers of "
        "CSV read differently: the name is kept as it stands";
    SendReport();
  }

  // "levorant: line N: " for the header's line.
  static std::string HeaderReport(std::size_t line) {
    return "levorant: line " + std::to_string(line) + ": ";
  }

  bool HasColumns() const { return has_columns_; }
  bool RowsBeforeColumns() const { return rows_before_columns_ > 0; }

  // A JSON line that is not an object before the first that is one: a bad
  // row, written in its place once the header is (CSV and TSV out; the
  // other forms need no header).
  void RowBeforeColumns(TableRow& row) {
    if (options_.format == RecordFormat::Csv || options_.format == RecordFormat::Tsv) {
      ReportRow(row, "is not a JSON object");
      ++rows_before_columns_;
      return;
    }
    // Sentences and JSON Lines have no header: the row is written now, by a
    // writer of no columns until the first object gives them.
    if (!sentences_ && !writer_) {
      writer_.emplace(TableFormat::Jsonl, TableFormat::Jsonl, columns_, out_);
    }
    Row(row);
  }

  // Estimates one row and writes it.
  void Row(TableRow& row);

  bool Reported() const { return reported_; }

 private:
  // Starts a report on the row: "levorant: line N: ".
  std::string& Report(const TableRow& row) {
    reported_ = true;
    return StartMessage(row);
  }
  std::string& StartMessage(const TableRow& row) {
    message_ = "levorant: line ";
    message_ += std::to_string(row.line);
    message_ += ": ";
    return message_;
  }
  void SendReport() {
    messages_.Append(message_);
    messages_.EndLine();
  }
  // Reports the whole row, quoted, and why it has no estimate.
  void ReportRow(const TableRow& row, std::string_view reason) {
    formats::AppendQuoted(row.text, Report(row));
    message_ += ' ';
    message_ += reason;
    SendReport();
  }

  // A note on the row: reported as a row without an estimate is, the whole
  // row quoted and what was made of it, but for input that is well formed,
  // only easy to misread; it leaves the exit status alone.
  void NoteRow(const TableRow& row, std::string_view note) {
    formats::AppendQuoted(row.text, StartMessage(row));
    message_ += ' ';
    message_ += note;
    SendReport();
  }

  // Reports strict mode's problem with the row's income, and what it reads as.
  void ReportStrict(const TableRow& row, std::string_view typed, const char* problem,
                    const EstimateNumbers& numbers) {
    AppendStrictReport(typed, problem, IncomeInWords(numbers.income), Report(row));
    SendReport();
  }

  // Why the row gets no estimate (reported), or the income's and filing
  // type's fields of the row.
  bool Find(TableRow& row, Field*& income, std::int32_t& type);

  void Write(const TableRow& row, const EstimateNumbers* numbers, const LevorantChar* sentence) {
    if (sentences_) {
      if (sentence != nullptr) {
        WriteSentenceRecord(sentence, out_);
      } else {
        out_.EndLine();
      }
      return;
    }
    const RowChanges changes = writer_->WriteRow(row, numbers);
    // Most rows: nothing changed, and no call.
    if (changes.escaped || changes.left_out || changes.replaced || changes.renamed) {
      ReportChanges(row, changes);
    }
  }

  // Reports what writing the row had to change: bad rows and notes.
  void ReportChanges(const TableRow& row, const RowChanges& changes);

  // FilingTypeNamed, remembered for the texts met before: a column holds a
  // few of them, over and over. Each text has two places it may be kept in,
  // found from its length and its first and last bytes (Fibonacci hashing),
  // so a text met before is found in one or two compares.
  std::optional<std::int32_t> FilingType(std::string_view name) {
    if (name.empty() || name.size() > FilingNameMemo::Longest) {
      return brackets::FilingTypeNamed(name);
    }
    const std::uint32_t key =
        static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(name.back())) << 8 |
        static_cast<std::uint32_t>(name.size());
    MemoSet& set = filing_memo_[(key * 0x9E3779B1u) >> (32 - MemoSetBits)];
    for (const FilingNameMemo& memo : set.ways) {
      if (memo.size == name.size() && SameShort(memo.text, name)) return memo.type;
    }
    // A new text: in the place that was filled longer ago.
    FilingNameMemo& memo = set.ways[set.next];
    set.next ^= 1u;
    memo.size = name.size();
    std::memcpy(memo.text, name.data(), name.size());
    memo.type = brackets::FilingTypeNamed(name);
    return memo.type;
  }
  struct FilingNameMemo {
    static constexpr std::size_t Longest = 24;
    static_assert(Longest <= 24, "SameShort compares at most 24 bytes");
    std::size_t size = 0;  // 0: empty (an empty text is not kept)
    char text[Longest] = {};
    std::optional<std::int32_t> type;
  };
  struct MemoSet {
    std::array<FilingNameMemo, 2> ways;
    unsigned next = 0;
  };
  static constexpr unsigned MemoSetBits = 5;
  std::array<MemoSet, std::size_t{1} << MemoSetBits> filing_memo_;

  const TableOptions& options_;
  bool json_;
  bool sentences_;
  OutputBuffer& out_;
  OutputBuffer& messages_;
  std::vector<std::string> columns_;
  std::optional<TableWriter> writer_;
  // The places of the income's and the filing type's columns: CSV and TSV
  // columns, or JsonColumns places.
  std::size_t income_ = None, filing_ = None;
  std::optional<JsonColumns> json_columns_;
  std::size_t rows_before_columns_ = 0;
  bool has_columns_ = false;
  IncomeDecoder decoder_;
  EstimateTexts texts_;
  std::string value_, key_, message_;
  bool reported_ = false;
};

void TableRun::ReportChanges(const TableRow& row, const RowChanges& changes) {
  if (changes.left_out) {
    ReportRow(row, "has a key that the first object has not: its value is left out");
  }
  if (changes.escaped) {
    ReportRow(row,
              "holds a tab or a line break, which TSV cannot hold: written as \\t, \\n or \\r");
  }
  if (changes.replaced) NoteRow(row, "holds bytes that are not UTF-8: written in JSON as U+FFFD");
  if (changes.renamed) {
    for (const RenamedKey& renamed : writer_->Renamed()) {
      std::string note = "has the key ";
      formats::AppendQuoted(renamed.from, note);
      note += renamed.alike
                  ? ", as an earlier key is written in JSON (U+FFFD for bytes that are not"
                    " UTF-8): its value is kept under the key "
                  : ", named as a column of the estimate: its value is kept under the key ";
      formats::AppendQuoted(renamed.to, note);
      NoteRow(row, note);
    }
  }
}

bool TableRun::Find(TableRow& row, Field*& income, std::int32_t& type) {
  type = options_.filing_type;
  Field* filing = nullptr;
  if (row.fault == TableRow::Fault::UnclosedQuote) {
    ReportRow(row, "ends inside a quoted field");
    return false;
  }
  if (row.fault == TableRow::Fault::TextAfterQuote) {
    ReportRow(row,
              "has text after the closing quote of a field, which readers of CSV read "
              "differently: the field is kept as it stands");
    return false;
  }
  if (row.fault == TableRow::Fault::NotObject) {
    ReportRow(row, "is not a JSON object");
    return false;
  }
  if (!json_) {
    if (row.fields.size() != columns_.size()) {
      ReportRow(row, "has " + Counted(row.fields.size(), "field") + " where the header has " +
                         std::to_string(columns_.size()));
      return false;
    }
    income = &row.fields[income_];
    if (DelimitedReader::Unquote(*income)) row.verbatim = false;
    if (filing_ != None) {
      filing = &row.fields[filing_];
      if (DelimitedReader::Unquote(*filing)) row.verbatim = false;
    }
  } else {
    const Field* const twice = json_columns_->Find(row);
    if (twice != nullptr) {
      std::string note = "has the key ";
      formats::AppendQuoted(FieldValue(*twice, key_), note);
      note += " twice: its last value is taken, as JSON readers take it";
      NoteRow(row, note);
    }
    const std::size_t at = row.column_fields[income_];
    if (at == None) {
      std::string reason = "has no key ";
      formats::AppendQuoted(options_.income_column, reason);
      ReportRow(row, reason);
      return false;
    }
    income = &row.fields[at];
    const bool number =
        income->form == FieldForm::JsonValue &&
        (income->text[0] == '-' || (income->text[0] >= '0' && income->text[0] <= '9'));
    if (income->form != FieldForm::JsonString && !number) {
      std::string reason = "has under ";
      formats::AppendQuoted(options_.income_column, reason);
      reason += " neither a string nor a number";
      ReportRow(row, reason);
      return false;
    }
    if (options_.filing_column) {
      const std::size_t f = row.column_fields[filing_];
      if (f == None) {
        std::string reason = "has no key ";
        formats::AppendQuoted(*options_.filing_column, reason);
        ReportRow(row, reason);
        return false;
      }
      filing = &row.fields[f];
    }
  }
  if (filing != nullptr) {
    const std::string_view name = FieldValue(*filing, value_);
    const auto named = FilingType(name);
    if (!named) {
      formats::AppendQuoted(name, Report(row) += "filing type ");
      message_ += " is not one: use ";
      message_ += FilingTypeChoices;
      SendReport();
      return false;
    }
    type = *named;
  }
  return true;
}

void TableRun::Row(TableRow& row) {
  Field* income = nullptr;
  std::int32_t type = 0;
  if (!Find(row, income, type)) {
    Write(row, nullptr, nullptr);
    return;
  }
  // A JSON string with escapes is decoded into value_; every other income is
  // its text in the reader's buffer, which is padded for the decoder.
  const std::string_view typed = FieldValue(*income, value_);
  const IncomeText text = typed.data() == value_.data() && !value_.empty()
                              ? decoder_.Argument(typed)
                              : decoder_.Line(typed);
  const char* const problem = options_.strict ? StrictProblem(typed) : nullptr;
  if (sentences_) {
    if (problem != nullptr) ReportStrict(row, typed, problem, texts_.Compute(type, text.utf16));
    Write(row, nullptr, TaxCalculator(type, text.utf16));
    return;
  }
  const EstimateNumbers numbers = texts_.Compute(type, text.utf16);
  if (problem != nullptr) ReportStrict(row, typed, problem, numbers);
  Write(row, &numbers, nullptr);
}

// The header's names, as values.
std::vector<std::string> HeaderColumns(const TableRow& row) {
  std::vector<std::string> columns;
  std::string scratch;
  columns.reserve(row.fields.size());
  for (const Field& name : row.fields) columns.emplace_back(FieldValue(name, scratch));
  return columns;
}

}  // namespace

TableOutcome EstimateTable(const TableOptions& options, LineReader::Source source,
                           OutputBuffer& out, OutputBuffer& messages, std::string& usage_error) {
  TableRun run(options, out, messages);
  TableRow row;
  if (options.input == TableInput::Jsonl) {
    // The columns are the keys of the first line that is an object.
    JsonLinesReader reader(source);
    for (;;) {
      const LineReader::Status status = reader.Next(row);
      if (status == LineReader::Status::Error) return TableOutcome::ReadError;
      if (status == LineReader::Status::End || out.Failed()) break;
      if (!run.HasColumns()) {
        if (row.fault != TableRow::Fault::None) {
          run.RowBeforeColumns(row);
          continue;
        }
        run.SetColumns(DistinctKeys(row), usage_error, row.line);
      }
      run.Row(row);
    }
    // No object at all: the estimate's columns alone, for the rows read.
    if (!run.HasColumns() && run.RowsBeforeColumns()) run.SetColumns({}, usage_error);
  } else {
    DelimitedReader reader(source, options.input == TableInput::Csv ? DelimitedReader::Kind::Csv
                                                                    : DelimitedReader::Kind::Tsv);
    DelimitedReader::Status status = reader.Next(row);
    if (status == DelimitedReader::Status::Error) return TableOutcome::ReadError;
    // An empty input, without even a header: an empty table.
    if (status == DelimitedReader::Status::End) return TableOutcome::Done;
    if (!run.SetColumns(HeaderColumns(row), usage_error, row.line)) {
      return TableOutcome::UnknownColumn;
    }
    run.HeaderFault(row);
    for (;;) {
      status = reader.Next(row);
      if (status == DelimitedReader::Status::Error) return TableOutcome::ReadError;
      if (status == DelimitedReader::Status::End || out.Failed()) break;
      run.Row(row);
    }
  }
  return run.Reported() ? TableOutcome::Reported : TableOutcome::Done;
}

}  // namespace levorant::cli
