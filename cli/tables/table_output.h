// Tables out: each row of a table written again as CSV, TSV or JSON Lines,
// every field as it came (re-quoted or escaped only where the output format
// needs it), followed by the estimate's three columns.
#ifndef LEVORANT_CLI_TABLE_OUTPUT_H
#define LEVORANT_CLI_TABLE_OUTPUT_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lines/record_formats.h"
#include "tables/table_row.h"

namespace levorant::cli {

// The estimate's column names (EstimateColumns) beside the table's own: a
// name the table already has gets "_1" appended, or "_2" and so on, the
// first that is neither a column of the table nor one of the other two.
std::array<std::string, 3> EstimateColumnNames(const std::vector<std::string>& columns);

enum class TableFormat { Csv, Tsv, Jsonl };

// What writing a row had to change in it, each reported by the caller.
// JSON Lines out: the key under which a JSON line that is not an object
// keeps its text.
inline constexpr std::string_view LineTextKey = "line_text";

struct RowChanges {
  bool escaped = false;   // a tab or line break written as \t, \n or \r (TSV out)
  bool left_out = false;  // a key that the first object has not (JSON Lines in, CSV or TSV out)
  bool replaced = false;  // bytes that are not UTF-8 written as U+FFFD (JSON Lines out)
  bool renamed = false;   // a key renamed, so that no key is twice (TableWriter::Renamed)
};

// A key of a JSON line that an estimate's member has, or that JSON shows as
// an earlier key of the line (alike: they differ only in bytes that are not
// UTF-8; `from` as shown), and the name it was given instead; where its text
// (in quotes) stands in the line.
struct RenamedKey {
  std::string from, to;
  std::size_t start = 0, size = 0;
  bool alike = false;
};

class TableWriter {
 public:
  // columns: the input's header (CSV, TSV) or the first line's keys (JSON
  // Lines in), as values. A row's text and fields are followed by
  // LinePadding readable bytes, as the readers hand them out.
  TableWriter(TableFormat format, TableFormat input, const std::vector<std::string>& columns,
              OutputBuffer& out);

  // The header line of CSV and TSV: the columns, then the estimate's.
  // Returns what had to be changed, as WriteRow does (JSON Lines out: a
  // name's bytes that are not UTF-8, as U+FFFD in every line's keys).
  RowChanges WriteHeader();

  // The header's names that it has twice, each with the name it has in
  // JSON Lines out, where a name once used takes "_1" (or the first free
  // number) after it, as an estimate's column does. CSV and TSV out keep
  // the header as it came.
  const std::vector<std::pair<std::string, std::string>>& RenamedColumns() const {
    return renamed_columns_;
  }

  // The keys of the last row that WriteRow renamed (RowChanges::renamed):
  // JSON Lines in and out, a key named as an estimate's member, given the
  // name with "_1" (or the first free number) after it that neither the
  // line nor the estimate has. The estimate's member names stay as the
  // first line fixed them, one column for every reader.
  const std::vector<RenamedKey>& Renamed() const { return renamed_; }

  // One row: its fields, then the numbers, or empty fields (null in JSON)
  // without numbers. A row of CSV or TSV shorter than the header gets empty
  // fields up to the header's length; a longer one has its fields from the
  // header's last column on, as they stand with their separators, as that
  // column (WriteSurplus). JSON Lines in: each field under its key
  // (row.column_fields), the line as it came (in JSON Lines out, ill-formed
  // UTF-8 as U+FFFD and a key named as an estimate's member renamed:
  // Renamed); a line that is not an object comes out in JSON Lines as an
  // object of its text under LineTextKey (or that name with the first free
  // suffix), as empty fields in CSV and TSV. CSV or TSV in, JSON Lines out:
  // each field as a string under its column's name, and a field past the
  // header's columns under its column's number. Returns what had to be
  // changed: a value that TSV cannot hold (a tab or a line
  // break, each written as \t, \n or \r), a key of a JSON line that has no
  // column (its value is left out).
  RowChanges WriteRow(const TableRow& row, const EstimateNumbers* numbers);

 private:
  // A row that stays as it came (text), its numbers and its line's end, in
  // one piece of the buffer; false, with nothing written, if it is too long.
  bool WriteWhole(std::string_view text, const EstimateNumbers& numbers);
  void WriteValue(std::string_view value);
  void WriteField(const Field& field);
  // A field of CSV in, to CSV out, as it came (WriteField).
  void CopyCsvField(const Field& field);
  // The estimate's fields, each after a separator (a comma in JSON) but the
  // first when `first`.
  void WriteNumbers(const EstimateNumbers* numbers, bool first);
  void WriteJsonRow(const TableRow& row, const EstimateNumbers* numbers);
  // A row's field `from` and all after it, with their separators, as one
  // field: quoted in CSV, its tabs and line breaks escaped in TSV.
  void WriteSurplus(const TableRow& row, std::size_t from);

  TableFormat format_;
  TableFormat input_;
  const std::vector<std::string>& columns_;
  std::array<std::string, 3> estimate_names_;
  std::vector<std::string> json_keys_;  // each column's name as a JSON string, with ':'
  std::array<std::string, 3> json_estimate_keys_;
  std::string json_line_key_;  // the key of a line's text that is not an object, with ':'
  OutputBuffer& out_;
  std::string scratch_;
  bool whole_rows_;     // CSV or TSV in the form it came in: a row may be copied whole
  RowChanges changes_;  // of the row (or header) being written
  std::vector<std::pair<std::string, std::string>> renamed_columns_;
  std::vector<RenamedKey> renamed_;
  bool header_replaced_ = false;  // a name's bytes that are not UTF-8 (JSON Lines out)
};

}  // namespace levorant::cli

#endif
