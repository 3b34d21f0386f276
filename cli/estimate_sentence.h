// The numbers of the estimate sentence that TaxCalculator returns, read
// back from its text so that the host shows exactly what the library wrote.
#ifndef LEVORANT_CLI_ESTIMATE_SENTENCE_H
#define LEVORANT_CLI_ESTIMATE_SENTENCE_H

#include <string_view>

namespace levorant::cli {

// Views into the sentence: each amount as the sentence writes it, for
// example "100000.00", "-5000.00", "inf" or "-inf"; the rate in percent.
struct EstimateNumbers {
  std::string_view income;
  std::string_view tax;
  std::string_view rate;
};

// Reads "The income taxes on a yearly income of $INCOME is $TAX with a RATE
// % tax bracket rate." (UTF-8), where an amount is [-] digits "." two
// digits, or [-] "inf", and the rate is digits "." two digits. False for any
// other text.
bool ReadEstimateSentence(std::string_view sentence, EstimateNumbers& numbers);

// The income as a person would say it, for messages: without ".00".
std::string_view IncomeInWords(std::string_view income);

}  // namespace levorant::cli

#endif
