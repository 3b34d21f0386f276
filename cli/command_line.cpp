#include "command_line.h"

#include "brackets/filing_type_names.h"
#include "levorant.h"

namespace levorant::cli {

const std::string_view Usage =
    "Usage: levorant [--strict] [--format=FORMAT] FILING-TYPE [INCOME...]\n"
    "       levorant --help | --version\n"
    "\n"
    "Estimates the 2021 United States federal income tax: the whole income times\n"
    "the rate of the one bracket that holds it. Prints one sentence per income.\n"
    "With no INCOME, reads one income per line from standard input (UTF-8, a\n"
    "byte-order mark at its start skipped, a carriage return before the line feed\n"
    "dropped) and prints one record per line.\n"
    "\n"
    "FILING-TYPE  1 or single                        single\n"
    "             2, joint or married-jointly        married filing jointly\n"
    "             3, separate or married-separately  married filing separately\n"
    "             4, head or head-of-household       head of household\n"
    "             (names in any case)\n"
    "INCOME       the yearly income as typed, for example 100000, -5000, 52500.75 or\n"
    "             7.5e4; the number at its start counts (\"50,000\" reads as 50) and\n"
    "             a text with no number reads as 0.\n"
    "\n"
    "Options (anywhere before \"--\", which ends them):\n"
    "  --strict         report on standard error every income that is not wholly\n"
    "                   one number ([+|-] digits [. digits] [(e|E) [+|-] digits],\n"
    "                   white space around it allowed), with its line or argument\n"
    "                   number and what it was read as; an empty line, a NUL\n"
    "                   character and invalid UTF-8 count too. Every income is\n"
    "                   still estimated. A report shows invisible characters as\n"
    "                   escapes and at most 80 characters of the text.\n"
    "  --format=FORMAT  sentence  the sentence (the default)\n"
    "                   csv       a header line income_text,income,tax,rate, then one\n"
    "                             row per income (RFC 4180 quoting)\n"
    "                   jsonl     one JSON object per income with the same keys\n"
    "                   income, tax and rate (in percent) are the numbers the\n"
    "                   sentence shows, as text: 100000.00, -5000.00, inf, -inf.\n"
    "  --help           print this help (so does -h in the place of FILING-TYPE)\n"
    "  --version        print the version\n"
    "\n"
    "Exit status: 0 on success; 1 if the input could not be read, the output could\n"
    "not be written, memory ran out, or --strict reported an income (the records\n"
    "made are written first); 2 on a usage error. When the reader of the output\n"
    "goes away (a closed pipe), levorant ends quietly, as the standard tools do:\n"
    "by SIGPIPE (on Windows, with status 1).\n";

namespace {

CommandLine Error(std::string_view error, std::optional<std::string> rejected = std::nullopt,
                  std::string_view hint = {}) {
  CommandLine line;
  line.error = error;
  line.rejected = std::move(rejected);
  line.hint = hint;
  return line;
}

CommandLine Asking(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options_ended = false, typed = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (!options_ended && arg.substr(0, 2) == "--") {
      if (arg == "--") {
        options_ended = true;
      } else if (arg == "--help") {
        return Asking(CommandLine::Action::Help);
      } else if (arg == "--version") {
        return Asking(CommandLine::Action::Version);
      } else if (arg == "--strict") {
        line.strict = true;
      } else if (arg == "--format" || arg.substr(0, 9) == "--format=") {
        std::string_view name = arg.substr(arg.size() > 8 ? 9 : 8);
        if (arg == "--format") {
          if (++i == args.size()) return Error("option \"--format\" needs a FORMAT");
          name = args[i];
        }
        const std::optional<RecordFormat> format = RecordFormatNamed(name);
        if (!format) {
          return Error("unknown FORMAT", std::string(name), ": use sentence, csv or jsonl");
        }
        line.format = *format;
      } else {
        return Error("unknown option", std::string(arg));
      }
    } else if (!typed) {
      if (!options_ended && arg == "-h") return Asking(CommandLine::Action::Help);
      const std::optional<std::int32_t> type = brackets::FilingTypeNamed(arg);
      if (!type) {
        return Error("unknown FILING-TYPE", std::string(arg),
                     ": use 1 (single), 2 (joint), 3 (separate) or 4 (head)");
      }
      line.filing_type = *type;
      typed = true;
    } else {
      line.incomes.push_back(i);
    }
  }
  if (!typed) return Error("missing FILING-TYPE");
  line.action = CommandLine::Action::Estimate;
  return line;
}

}  // namespace levorant::cli
