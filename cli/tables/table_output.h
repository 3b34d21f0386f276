// Tables out: each row of a table written again as CSV, TSV or JSON Lines,
// every field as it came (re-quoted or escaped only where the output format
// needs it), followed by the estimate's three columns.
#ifndef LEVORANT_CLI_TABLE_OUTPUT_H
#define LEVORANT_CLI_TABLE_OUTPUT_H

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lines/record_formats.h"
#include "tables/table_input.h"

namespace levorant::cli {

// The estimate's column names (EstimateColumns) beside the table's own: a
// name the table already has gets "_1" appended, or "_2" and so on, the
// first that is neither a column of the table nor one of the other two.
std::array<std::string, 3> EstimateColumnNames(const std::vector<std::string>& columns);

enum class TableFormat { Csv, Tsv, Jsonl };

// What writing a row had to change in it, each reported by the caller.
struct RowChanges {
  bool escaped = false;   // a tab or line break written as \t, \n or \r (TSV out)
  bool left_out = false;  // a key that the first object has not (JSON Lines in, CSV or TSV out)
};

class TableWriter {
 public:
  // columns: the input's header (CSV, TSV) or the first line's keys (JSON
  // Lines in), as values. A row's text and fields are followed by
  // LinePadding readable bytes, as the readers hand them out.
  TableWriter(TableFormat format, TableFormat input, const std::vector<std::string>& columns,
              OutputBuffer& out);

  // The header line of CSV and TSV: the columns, then the estimate's.
  // (False when a name had to be changed, as for WriteRow.)
  bool WriteHeader();

  // One row: its fields, then the numbers, or empty fields (null in JSON)
  // without numbers. A row of CSV or TSV shorter than the header gets empty
  // fields up to the header's length. JSON Lines in: each field under its
  // key (row.column_fields), the line as it came; a line that is not an
  // object comes out unchanged in JSON Lines, as empty fields in CSV and
  // TSV. CSV or TSV in,
  // JSON Lines out: each field as a string under its column's name, and a
  // field past the header's columns under its column's number. Returns
  // what had to be changed: a value that TSV cannot hold (a tab or a line
  // break, each written as \t, \n or \r), a key of a JSON line that has no
  // column (its value is left out).
  RowChanges WriteRow(const TableRow& row, const EstimateNumbers* numbers);

 private:
  // A row that stays as it came (text), its numbers and its line's end, in
  // one piece of the buffer; false, with nothing written, if it is too long.
  bool WriteWhole(std::string_view text, const EstimateNumbers& numbers);
  void WriteValue(std::string_view value);
  void WriteField(const Field& field);
  // The estimate's fields, each after a separator (a comma in JSON) but the
  // first when `first`.
  void WriteNumbers(const EstimateNumbers* numbers, bool first);
  void WriteJsonRow(const TableRow& row, const EstimateNumbers* numbers);

  TableFormat format_;
  TableFormat input_;
  const std::vector<std::string>& columns_;
  std::array<std::string, 3> estimate_names_;
  std::vector<std::string> json_keys_;  // each column's name as a JSON string, with ':'
  std::array<std::string, 3> json_estimate_keys_;
  OutputBuffer& out_;
  std::string scratch_;
  bool whole_rows_;     // CSV or TSV in the form it came in: a row may be copied whole
  RowChanges changes_;  // of the row (or header) being written
};

}  // namespace levorant::cli

#endif
