/*
 * Turns the program's arguments into one CommandLine value and builds the help text, both from a
 * single compile-time table of options. Parsing is one pass from left to right that settles what
 * an argument means from what stood before it; rules that depend on the whole line, such as what a
 * table forbids, wait until the pass is over, because options may come in any order. The first
 * mistake found ends the parse with a value that describes the error, and nothing here prints.
 * Incomes are returned as indexes, so the caller must keep the argument list until they are read.
 */
#include "program/command_line.h"

#include <algorithm>
#include <utility>

#include "brackets/filing_type_names.h"
#include "levorant.h"
#include "lines/filing_type_choices.h"

namespace levorant::cli {

namespace {

// The options, each once: the parser takes them from here, --help lists
// them, and cli_help_test checks that man/levorant.1 and
// docs/command-line.md list the same options, each under the same name with
// the same summary. An option that takes an argument is written
// --name=ARGUMENT or --name ARGUMENT.
enum class OptionId { Strict, Input, IncomeColumn, FilingColumn, Format, Help, Version };

// An empty `argument` is what marks a plain flag: OptionNamed then refuses "=", and
// ParseCommandLine takes no value. The views point at string literals, so an entry owns nothing.
struct Option {
  OptionId id;
  std::string_view name;      // "--format"
  std::string_view argument;  // what it takes ("FORMAT"), or nothing
  std::string_view summary;   // one line, the same in --help, the man page and the docs
  std::string_view details;   // --help only: paragraphs, each on its own line
};

// The order here is the order in the help. A new entry also needs an OptionId and a case in
// ParseCommandLine's switch, which has no default and would otherwise accept the option and do
// nothing. Adjacent literals are joined as they stand, so each piece of a paragraph must end in
// its own space; only "\n" starts a new paragraph.
constexpr Option Options[] = {
    {OptionId::Strict, "--strict", "", "report every income that is not wholly one number",
     "on standard error ([+|-] digits [. digits] [(e|E) [+|-] digits], white space around "
     "it allowed), with its line or argument number and what it was read as; an empty line, a "
     "NUL character and invalid UTF-8 count too. Every income is still estimated. A report "
     "shows invisible characters as escapes and at most 80 characters of the text."},
    {OptionId::Input, "--input", "FORM", "read lines (the default) or a table: csv, tsv, jsonl",
     "lines: one income per line.\n"
     "csv: RFC 4180 (quoted fields with commas, doubled quotes and line breaks; CRLF, LF or "
     "CR), the first row the header. tsv: tab-separated, the first row the header, no quoting. "
     "jsonl: one JSON object per line, the first object's keys the columns; an income a JSON "
     "string or number (read as its text). A blank line is no row.\n"
     "Every row comes out in its place with its columns unchanged, then the estimate's; a row "
     "without one (a filing type that is none, too few or too many fields, a line that is not an "
     "object or lacks the income, an unclosed quote, text after a closing quote) gets empty "
     "fields and a report with its line number, and the exit status is 1."},
    {OptionId::IncomeColumn, "--income-column", "NAME",
     "the table's column of incomes (the default: income)",
     "A name the header does not have is a usage error that lists the header's columns."},
    {OptionId::FilingColumn, "--filing-column", "NAME",
     "the table's column of filing types (no FILING-TYPE)",
     "Each a number 1 to 4 or a name FILING-TYPE takes, in any case."},
    {OptionId::Format, "--format", "FORMAT", "choose the records: sentence, csv, tsv or jsonl",
     "sentence: the sentence (the default for lines).\n"
     "csv: a header line income_text,income_dollars,tax_dollars,rate_percent, then one row per "
     "income (RFC 4180; a field is quoted when it holds a quote, a comma or a control character, "
     "or has white space at either end). tsv: the same, tab-separated.\n"
     "jsonl: one JSON object per income with the same keys.\n"
     "A table's form is its own default; its columns come first, then the estimate's (a name "
     "the table has already gets _1, or the next number free). The amounts are those the "
     "sentence shows: 100000.00, -5000.00, inf, -inf in csv and tsv; JSON numbers in jsonl, an "
     "infinite one as 1e999 or -1e999, one of 2^63 or more in magnitude as its digits with an "
     "exponent (1.00000002004087734272e20)."},
    {OptionId::Help, "--help", "", "print this help; so does -h in the place of FILING-TYPE", ""},
    {OptionId::Version, "--version", "", "print the version", ""},
};

// The help's lines are at most this long.
constexpr std::size_t HelpWidth = 79;

// Where the summaries start: after the longest option as --help shows it.
constexpr std::size_t SummaryColumn = [] {
  std::size_t longest = 0;
  for (const Option& option : Options) {
    // The 1 is for the "=" that HelpText puts before the argument: "--income-column=NAME" counts
    // 15 + 1 + 4 = 20.
    const std::size_t shown =
        option.name.size() + (option.argument.empty() ? 0 : 1 + option.argument.size());
    if (shown > longest) longest = shown;
  }
  // Two spaces of indent before the option and at least two after it; with a longest option of 20
  // characters the summaries start at column 24.
  return 2 + longest + 2;
}();

// HelpText puts a summary on its line without wrapping it, so the build stops if one is too long:
// at column 24 there is room for 55 characters. A longer option name moves the column for all of
// them, and can make an existing summary fail here.
static_assert(
    [] {
      for (const Option& option : Options) {
        if (SummaryColumn + option.summary.size() > HelpWidth) return false;
      }
      return true;
    }(),
    "every summary fits on the option's line of the help");

// Laid out by hand and copied as it stands: neither the wrapping nor the width check covers this
// text, so its lines must be kept within HelpWidth by eye.
constexpr std::string_view HelpStart =
    "Usage: levorant [OPTION...] FILING-TYPE [INCOME...]\n"
    "       levorant [OPTION...] --input=FORM (FILING-TYPE | --filing-column=NAME)\n"
    "       levorant --help | --version\n"
    "\n"
    "Estimates the 2021 United States federal income tax: the whole income times\n"
    "the rate of the one bracket that holds it. Prints one sentence per income.\n"
    "With no INCOME, reads one income per line from standard input (UTF-8, a\n"
    "byte-order mark at its start skipped, a carriage return before the line feed\n"
    "dropped) and prints one record per line; with --input=csv, tsv or jsonl, reads\n"
    "a table and prints each row with its estimate.\n"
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
    "Options (anywhere before \"--\", which ends them; an option's ARGUMENT as\n"
    "--name=ARGUMENT or --name ARGUMENT):\n";

constexpr std::string_view HelpEnd =
    "\n"
    "Exit status: 0 on success; 1 if the input could not be read, the output could\n"
    "not be written, memory ran out, a row of a table got no estimate, or --strict\n"
    "reported an income (the records made are written first); 2 on a usage error.\n"
    "When the reader of the output goes away (a closed pipe), levorant ends\n"
    "quietly, as the standard tools do: by SIGPIPE (on Windows, with status 1).\n";

// Appends each line of text (lines apart at "\n"), its words wrapped to
// HelpWidth, every line starting at `column`.
void AppendWrapped(std::string_view text, std::size_t column, std::string& out) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // The min covers the last paragraph, which has no "\n" after it to remove.
    text.remove_prefix(std::min(end + 1, text.size()));
    while (!line.empty()) {
      std::size_t cut = line.size();
      if (column + cut > HelpWidth) {
        // The search includes the position just past the room, since a space there is dropped and
        // not printed: at column 24 a line may hold 55 characters with its space at index 55.
        cut = line.rfind(' ', HelpWidth - column);
        // A first word too long for the room is not split: it gets a line of its own that runs
        // past HelpWidth.
        if (cut == std::string_view::npos || cut == 0) cut = std::min(line.find(' '), line.size());
      }
      out.append(column, ' ');
      out += line.substr(0, cut);
      out += '\n';
      // Removes the space at the cut too. At least one character goes each time, so the loop ends.
      line.remove_prefix(std::min(cut + 1, line.size()));
    }
  }
}

// Leaves `action` at its default, UsageError. `error` is kept as a view, so pass a string literal;
// the rejected argument and the hint are owned copies.
CommandLine Error(std::string_view error, std::optional<std::string> rejected = std::nullopt,
                  std::string hint = {}) {
  CommandLine line;
  line.error = error;
  line.rejected = std::move(rejected);
  line.hint = std::move(hint);
  return line;
}

CommandLine Asking(CommandLine::Action action) {
  CommandLine line;
  line.action = action;
  return line;
}

// The option that arg names (as --name, or --name=... for one that takes an
// argument), or none.
const Option* OptionNamed(std::string_view arg) {
  for (const Option& option : Options) {
    if (arg.substr(0, option.name.size()) != option.name) continue;
    const std::string_view rest = arg.substr(option.name.size());
    // What follows the name decides: "--formatted" starts with "--format" but leaves "ted" and
    // does not match, and "--strict=1" fails because a flag takes no "=". Abbreviations such as
    // "--form" match nothing.
    if (rest.empty() || (!option.argument.empty() && rest[0] == '=')) return &option;
  }
  return nullptr;
}

}  // namespace

std::string HelpText() {
  std::string text(HelpStart);
  for (const Option& option : Options) {
    const std::size_t start = text.size();
    text += "  ";
    text += option.name;
    if (!option.argument.empty()) {
      text += '=';
      text += option.argument;
    }
    // Cannot go below zero: SummaryColumn is at least two more than any indented option.
    // "--strict" fills 10 columns and gets 14 spaces.
    text.append(SummaryColumn - (text.size() - start), ' ');
    text += option.summary;
    text += '\n';
    AppendWrapped(option.details, SummaryColumn, text);
  }
  text += HelpEnd;
  return text;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  bool options_ended = false, typed = false, format_given = false;
  std::size_t typed_at = 0;
  std::optional<std::size_t> unexpected;  // an argument that a table has no place for
  // Starts at 1 because args[0] is the program's name.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Two dashes are required, so "-5000" and "-h" go on to the branches below.
    if (!options_ended && arg.substr(0, 2) == "--") {
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      const Option* const option = OptionNamed(arg);
      if (option == nullptr) return Error("unknown option", std::string(arg));
      // The option's argument: after "=", or the next argument.
      std::string_view value;
      if (!option->argument.empty()) {
        if (arg.size() > option->name.size()) {
          // Skips the "=": in "--format=csv" the name has 8 characters and the value starts at 9.
          value = arg.substr(option->name.size() + 1);
        } else if (++i < args.size()) {
          // The next argument is taken whatever it looks like, and advancing i keeps it from being
          // parsed again: "--format --strict" rejects "--strict" as a FORMAT.
          value = args[i];
        } else {
          return Error("option", std::string(option->name),
                       " needs a " + std::string(option->argument));
        }
      }
      switch (option->id) {
        case OptionId::Help:
          // Returns at once, so arguments after --help are not examined, while a mistake before it
          // is still reported.
          return Asking(CommandLine::Action::Help);
        case OptionId::Version:
          return Asking(CommandLine::Action::Version);
        case OptionId::Strict:
          line.strict = true;
          break;
        case OptionId::Format: {
          const std::optional<RecordFormat> format = RecordFormatNamed(value);
          if (!format) {
            return Error("unknown FORMAT", std::string(value), ": use sentence, csv, tsv or jsonl");
          }
          line.format = *format;
          format_given = true;
          break;
        }
        case OptionId::Input: {
          const std::optional<RecordFormat> form = RecordFormatNamed(value);
          if (value == "lines") {
            // The last --input counts: "lines" after "csv" takes the table back.
            line.table.reset();
          } else if (form && *form != RecordFormat::Sentence) {
            line.table = *form == RecordFormat::Csv   ? TableInput::Csv
                         : *form == RecordFormat::Tsv ? TableInput::Tsv
                                                      : TableInput::Jsonl;
          } else {
            return Error("unknown FORM", std::string(value), ": use lines, csv, tsv or jsonl");
          }
          break;
        }
        case OptionId::IncomeColumn:
          line.income_column = value;
          break;
        case OptionId::FilingColumn:
          line.filing_column = std::string(value);
          break;
      }
    } else if (!typed && !line.filing_column) {
      // "-h" where the FILING-TYPE goes asks for the help.
      if (!options_ended && arg == "-h") return Asking(CommandLine::Action::Help);
      const std::optional<std::int32_t> type = brackets::FilingTypeNamed(arg);
      if (!type) {
        return Error("unknown FILING-TYPE", std::string(arg),
                     ": use " + std::string(FilingTypeChoices));
      }
      line.filing_type = *type;
      typed = true;
      typed_at = i;
    } else {
      // Noted for ordinary incomes too, but looked at only when there is a table.
      if (!unexpected) unexpected = i;
      line.incomes.push_back(i);
    }
  }
  if (line.table) {
    // An explicit --format wins over the table's own form, whichever came first.
    if (!format_given) {
      line.format = *line.table == TableInput::Csv   ? RecordFormat::Csv
                    : *line.table == TableInput::Tsv ? RecordFormat::Tsv
                                                     : RecordFormat::Jsonl;
    }
    if (line.filing_column && (typed || unexpected)) {
      // A FILING-TYPE is only accepted before any unexpected argument, so this names the earliest
      // offender: in "--input=csv 1 --filing-column=type" it is "1".
      return Error("unexpected argument", args[typed ? typed_at : *unexpected],
                   ": with --filing-column, each row's filing type is in its column");
    }
    if (unexpected) {
      return Error("unexpected argument", args[*unexpected],
                   ": a table's incomes come from standard input");
    }
  } else if (line.filing_column || line.income_column != "income") {
    return Error("option", std::string(line.filing_column ? "--filing-column" : "--income-column"),
                 " needs a table: --input=csv, tsv or jsonl");
  }
  // Past this line filing_type has been set, unless a table's column supplies the types.
  if (!typed && !line.filing_column) return Error("missing FILING-TYPE");
  line.action = CommandLine::Action::Estimate;
  return line;
}

}  // namespace levorant::cli
