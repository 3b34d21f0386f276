// What the command line asks for:
//   levorant [OPTION...] FILING-TYPE [INCOME...]
//   levorant [OPTION...] --input=FORM (FILING-TYPE | --filing-column=NAME)
//   levorant --help | --version
// and the help, made from the table of options (command_line.cpp).
#ifndef LEVORANT_CLI_COMMAND_LINE_H
#define LEVORANT_CLI_COMMAND_LINE_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lines/record_formats.h"
#include "tables/table_estimate.h"

namespace levorant::cli {

// The help that --help prints.
std::string HelpText();

struct CommandLine {
  enum class Action { Estimate, Help, Version, UsageError };
  Action action = Action::UsageError;
  // For UsageError: the message is `error`, then the rejected argument
  // (quoted, when there is one), then `hint`.
  std::string_view error;
  std::optional<std::string> rejected;
  std::string hint;

  std::int32_t filing_type = 0;
  RecordFormat format = RecordFormat::Sentence;  // with a table, the table's form by default
  bool strict = false;
  // A table on standard input (--input=csv, tsv or jsonl), one estimate per
  // row; none: one income per line.
  std::optional<TableInput> table;
  std::string income_column = "income";
  std::optional<std::string> filing_column;
  // The indexes of the incomes among the arguments; none: read standard input.
  std::vector<std::size_t> incomes;
};

// An argument that begins with "--" is an option wherever it stands before
// "--", which ends the options; an unknown one is a usage error. The first
// other argument is the FILING-TYPE (a number, or a name in any case; "-h"
// there asks for help, as --help does anywhere), and every one after it is an
// income, "-5000" and "-h" too. A table takes no INCOME, and with
// --filing-column no FILING-TYPE either.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace levorant::cli

#endif
