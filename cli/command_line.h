// What the command line asks for:
//   levorant [--strict] [--format=FORMAT] FILING-TYPE [INCOME...]
//   levorant --help | --version
#ifndef LEVORANT_CLI_COMMAND_LINE_H
#define LEVORANT_CLI_COMMAND_LINE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "record_formats.h"

namespace levorant::cli {

struct CommandLine {
  enum class Action { Estimate, Help, Version, UsageError };
  Action action = Action::UsageError;
  std::string error;  // for UsageError
  std::int32_t filing_type = 0;
  RecordFormat format = RecordFormat::Sentence;
  bool strict = false;
  // Index of the first income in the arguments; none: read standard input.
  std::size_t first_income = 0;
};

// Options come before FILING-TYPE ("--" ends them); every argument after it
// is an income, even one that starts with "-".
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace levorant::cli

#endif
