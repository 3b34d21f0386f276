// levorant: estimates the yearly federal income tax from the command line.
//
//   levorant [OPTION...] FILING-TYPE [INCOME...]
//
// prints one record per income; with no income it reads one income per line
// from standard input. One line goes through the stages in order: the command
// line (program/command_line.h), lines in (lines/input.h, decoded by
// streams/utf8.h), the estimate (lines/line_estimate.h), its record
// (lines/record_formats.h) in the output buffer (streams/output_buffer.h), and
// the system's streams (streams/standard_streams.h); a table takes the path of
// tables/table_estimate.h. Messages quote a text with formats/quoting.h. The
// fast paths' rules are in streams/fast_paths.h.
#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "formats/quoting.h"
#include "levorant.h"
#include "lines/input.h"
#include "lines/line_estimate.h"
#include "lines/record_formats.h"
#include "program/command_line.h"
#include "streams/output_buffer.h"
#include "streams/standard_streams.h"
#include "tables/table_estimate.h"

namespace {

using levorant::cli::OutputBuffer;

constexpr int ExitOk = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// Writes a message of its own line to standard error, after what is there
// (no allocation: it may say that memory ran out).
void Say(OutputBuffer& messages, std::string_view message, int error = 0) {
  messages.Append("levorant: ");
  messages.Append(message);
  if (error != 0) {
    messages.Append(": ");
    messages.Append(std::strerror(error));
  }
  messages.EndLine();
}

// Ends a run: every record made is written out first, then every report and
// the run's own message, if any. A closed pipe ends the process quietly.
int Finish(OutputBuffer& out, OutputBuffer& messages, int status, std::string_view message = {},
           int error = 0) {
  if (!out.Flush()) {
    if (levorant::cli::IsClosedPipe(out.Error())) {
      messages.Flush();
      levorant::cli::EndOnClosedPipe();
    }
    message = "cannot write the output", error = out.Error(), status = ExitFailure;
  }
  if (!message.empty()) Say(messages, message, error);
  messages.Flush();
  return status;
}

int UsageError(const levorant::cli::CommandLine& command, OutputBuffer& out,
               OutputBuffer& messages) {
  std::string text(command.error);
  if (command.rejected) {
    text += ' ';
    levorant::formats::AppendQuoted(*command.rejected, text);
  }
  text += command.hint;
  text += "\nTry 'levorant --help' for more information.";
  return Finish(out, messages, ExitUsage, text);
}

// Estimates the incomes of the command line.
void EstimateArguments(const std::vector<std::string>& args,
                       const std::vector<std::size_t>& incomes,
                       levorant::cli::IncomeEstimator& estimator, const OutputBuffer& out) {
  levorant::cli::IncomeDecoder decoder;
  for (const std::size_t i : incomes) {
    if (out.Failed()) break;
    estimator.EstimateArgument(decoder.Argument(args[i]), i);
  }
}

// Estimates every line of standard input, until the end, a read error (then
// read_error is errno) or a write error.
void EstimateLines(levorant::cli::IncomeEstimator& estimator, const OutputBuffer& out,
                   int& read_error) {
  levorant::cli::LineReader reader(levorant::cli::ReadStandardInput);
  levorant::cli::IncomeDecoder decoder;
  std::string_view line;
  for (;;) {
    const auto status = reader.Next(line);
    if (status == levorant::cli::LineReader::Status::Error) read_error = errno;
    if (status != levorant::cli::LineReader::Status::Line || out.Failed()) return;
    estimator.EstimateLine(decoder.Line(line));
  }
}

// Estimates the table of standard input.
int RunTable(const levorant::cli::CommandLine& command, OutputBuffer& out, OutputBuffer& messages) {
  levorant::cli::TableOptions options;
  options.input = *command.table;
  options.format = command.format;
  options.income_column = command.income_column;
  options.filing_column = command.filing_column;
  options.filing_type = command.filing_type;
  options.strict = command.strict;
  std::string usage_error;
  switch (levorant::cli::EstimateTable(options, levorant::cli::ReadStandardInput, out, messages,
                                       usage_error)) {
    case levorant::cli::TableOutcome::Done:
      return Finish(out, messages, ExitOk);
    case levorant::cli::TableOutcome::Reported:
      return Finish(out, messages, ExitFailure);
    case levorant::cli::TableOutcome::ReadError:
      return Finish(out, messages, ExitFailure, "cannot read the input", errno);
    case levorant::cli::TableOutcome::UnknownColumn:
      usage_error += "\nTry 'levorant --help' for more information.";
      return Finish(out, messages, ExitUsage, usage_error);
  }
  return ExitFailure;
}

// Estimates the incomes of the command line or the lines of standard input.
// Never inlined into Run: its loop of lines then compiles as it did before
// there were tables (inlined, a line took 8 instructions more in
// benchmarks/batch_callgrind.sh).
#if defined(__GNUC__)
__attribute__((noinline))
#endif
int RunLines(const levorant::cli::CommandLine& command, const std::vector<std::string>& args,
             OutputBuffer& out, OutputBuffer& messages) {
  levorant::cli::IncomeEstimator estimator(command.filing_type, command.format, command.strict, out,
                                           messages);
  using levorant::cli::RecordFormat;
  if (command.format == RecordFormat::Csv || command.format == RecordFormat::Tsv)
    levorant::cli::WriteCsvHeader(out, command.format == RecordFormat::Tsv ? '\t' : ',');
  int read_error = 0;
  if (!command.incomes.empty()) {
    EstimateArguments(args, command.incomes, estimator, out);
  } else {
    EstimateLines(estimator, out, read_error);
  }
  if (read_error != 0)
    return Finish(out, messages, ExitFailure, "cannot read the input", read_error);
  return Finish(out, messages, estimator.Reported() ? ExitFailure : ExitOk);
}

int Run(const std::vector<std::string>& args, OutputBuffer& out, OutputBuffer& messages) {
  using levorant::cli::CommandLine;
  const CommandLine command = levorant::cli::ParseCommandLine(args);
  switch (command.action) {
    case CommandLine::Action::UsageError:
      return UsageError(command, out, messages);
    case CommandLine::Action::Help:
      out.Append(levorant::cli::HelpText());
      return Finish(out, messages, ExitOk);
    case CommandLine::Action::Version:
      out.Append("levorant " LEVORANT_VERSION_STRING "\n");
      return Finish(out, messages, ExitOk);
    case CommandLine::Action::Estimate:
      break;
  }
  return command.table ? RunTable(command, out, messages) : RunLines(command, args, out, messages);
}

}  // namespace

int main(int argc, char** argv) {
  levorant::cli::PrepareStandardStreams();
  try {
    OutputBuffer out(levorant::cli::Stream::Output), messages(levorant::cli::Stream::Error);
    try {
      return Run(levorant::cli::Utf8Arguments(argc, argv), out, messages);
    } catch (const std::bad_alloc&) {
      // What was made so far still gets out, before the message.
      return Finish(out, messages, ExitFailure, "out of memory");
    }
  } catch (const std::bad_alloc&) {
    // Not even the buffers: nothing made, and no room for a buffered message.
    static constexpr char Message[] = "levorant: out of memory\n";
    levorant::cli::WriteStream(levorant::cli::Stream::Error, Message, sizeof Message - 1);
    return ExitFailure;
  }
}
