// Estimates over a table: the header's columns found by name, then each row's
// income (and filing type, from its own column or the one for every row)
// estimated, and the row written again with its estimate's numbers (or its
// sentence, from TaxCalculator). A row
// that cannot be estimated is written in its place with empty estimate fields
// and reported, with its line, on standard error.
#ifndef LEVORANT_CLI_TABLE_ESTIMATE_H
#define LEVORANT_CLI_TABLE_ESTIMATE_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lines/input.h"
#include "lines/record_formats.h"
#include "tables/table_input.h"
#include "tables/table_output.h"

namespace levorant::cli {

enum class TableInput { Csv, Tsv, Jsonl };

struct TableOptions {
  TableInput input = TableInput::Csv;
  RecordFormat format = RecordFormat::Csv;
  std::string income_column = "income";
  std::optional<std::string> filing_column;  // none: filing_type for every row
  std::int32_t filing_type = 0;
  bool strict = false;
};

enum class TableOutcome {
  Done,           // every row estimated and written
  Reported,       // a row was reported (bad, or --strict)
  ReadError,      // the input could not be read (errno says why)
  UnknownColumn,  // a named column is not in the header: usage_error says so
};

// Runs the whole table from source; records go to out, reports to messages.
// For UnknownColumn nothing has been written, and usage_error holds the
// message (without "levorant: ").
TableOutcome EstimateTable(const TableOptions& options, LineReader::Source source,
                           OutputBuffer& out, OutputBuffer& messages, std::string& usage_error);

}  // namespace levorant::cli

#endif
