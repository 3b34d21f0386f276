// levorant: estimates the yearly federal income tax from the command line.
//
//   levorant FILING-TYPE [INCOME...]
//
// prints one sentence per income; with no income it reads one income per
// line from standard input.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.h"
#include "levorant.h"
#include "utf8.h"

namespace {

constexpr int ExitOk = 0;
constexpr int ExitIoError = 1;
constexpr int ExitUsage = 2;

constexpr std::string_view Usage =
    "Usage: levorant FILING-TYPE [INCOME...]\n"
    "       levorant --help | --version\n"
    "\n"
    "Estimates the 2021 United States federal income tax: the whole income times\n"
    "the rate of the one bracket that holds it. Prints one sentence per income.\n"
    "With no INCOME, reads one income per line from standard input and prints one\n"
    "sentence per line.\n"
    "\n"
    "FILING-TYPE  1 or single      single\n"
    "             2 or joint       married filing jointly\n"
    "             3 or separate    married filing separately\n"
    "             4 or head        head of household\n"
    "INCOME       the yearly income as typed, for example 100000, 52500.75 or 7.5e4;\n"
    "             the number at its start counts (\"50,000\" reads as 50) and a text\n"
    "             with no number reads as 0.\n"
    "\n"
    "Exit status: 0 on success, 1 if the output could not be written,\n"
    "2 on a usage error.\n";

struct FilingTypeName {
  std::string_view name;
  std::int32_t type;
};

constexpr FilingTypeName FilingTypeNames[] = {
    {"1", LEVORANT_SINGLE},           {"single", LEVORANT_SINGLE},
    {"2", LEVORANT_MARRIED_JOINTLY},  {"joint", LEVORANT_MARRIED_JOINTLY},
    {"3", LEVORANT_MARRIED_SEPARATELY}, {"separate", LEVORANT_MARRIED_SEPARATELY},
    {"4", LEVORANT_HEAD_OF_HOUSEHOLD}, {"head", LEVORANT_HEAD_OF_HOUSEHOLD},
};

std::optional<std::int32_t> ParseFilingType(std::string_view text) {
  for (const FilingTypeName& entry : FilingTypeNames) {
    if (entry.name == text) return entry.type;
  }
  return std::nullopt;
}

int UsageError(const std::string& message) {
  std::fprintf(stderr, "levorant: %s\nTry 'levorant --help' for more information.\n",
               message.c_str());
  return ExitUsage;
}

// Writes the sentence for one UTF-8 income and a newline.
void Estimate(std::int32_t type, std::string_view income) {
  const levorant::cli::Utf16String text = levorant::cli::Utf8ToUtf16(income);
  const std::string sentence = levorant::cli::Utf16ToUtf8(TaxCalculator(type, text.c_str()));
  std::fwrite(sentence.data(), 1, sentence.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = levorant::cli::Utf8Arguments(argc, argv);
  if (args.size() < 2) return UsageError("missing FILING-TYPE");

  const std::string& first = args[1];
  if (first == "-h" || first == "--help") {
    std::fwrite(Usage.data(), 1, Usage.size(), stdout);
    return std::fflush(stdout) == 0 ? ExitOk : ExitIoError;
  }
  if (first == "--version") {
    std::printf("levorant %s\n", LEVORANT_VERSION);
    return std::fflush(stdout) == 0 ? ExitOk : ExitIoError;
  }
  const std::optional<std::int32_t> type = ParseFilingType(first);
  if (!type) {
    return UsageError("unknown FILING-TYPE '" + first +
                      "': use 1 (single), 2 (joint), 3 (separate) or 4 (head)");
  }

  if (args.size() > 2) {
    for (std::size_t i = 2; i < args.size(); ++i) Estimate(*type, args[i]);
  } else {
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Estimate(*type, line);
    }
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "levorant: cannot write the output\n");
    return ExitIoError;
  }
  return ExitOk;
}
