#include "estimate_sentence.h"

#include <cstddef>

namespace levorant::cli {
namespace {

// The fixed words around the numbers.
constexpr std::string_view BeforeIncome = "The income taxes on a yearly income of $";
constexpr std::string_view BeforeTax = " is $";
constexpr std::string_view BeforeRate = " with a ";
constexpr std::string_view AfterRate = " % tax bracket rate.";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Takes `words` from the front of text.
bool Take(std::string_view& text, std::string_view words) {
  if (text.substr(0, words.size()) != words) return false;
  text.remove_prefix(words.size());
  return true;
}

// Takes digits "." two digits from the front of text, into number.
bool TakeFixed(std::string_view& text, std::size_t start, std::string_view& number) {
  std::size_t i = start;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == start || i + 3 > text.size() || text[i] != '.' || !IsDigit(text[i + 1]) ||
      !IsDigit(text[i + 2])) {
    return false;
  }
  number = text.substr(0, i + 3);
  text.remove_prefix(i + 3);
  return true;
}

// Takes an amount: [-] digits "." two digits, or [-] "inf".
bool TakeAmount(std::string_view& text, std::string_view& amount) {
  const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
  if (text.substr(sign, 3) == "inf") {
    amount = text.substr(0, sign + 3);
    text.remove_prefix(sign + 3);
    return true;
  }
  return TakeFixed(text, sign, amount);
}

}  // namespace

bool ReadEstimateSentence(std::string_view sentence, EstimateNumbers& numbers) {
  std::string_view rest = sentence;
  return Take(rest, BeforeIncome) && TakeAmount(rest, numbers.income) && Take(rest, BeforeTax) &&
         TakeAmount(rest, numbers.tax) && Take(rest, BeforeRate) &&
         TakeFixed(rest, 0, numbers.rate) && Take(rest, AfterRate) && rest.empty();
}

std::string_view IncomeInWords(std::string_view income) {
  constexpr std::string_view NoCents = ".00";
  if (income.size() > NoCents.size() && income.substr(income.size() - NoCents.size()) == NoCents) {
    income.remove_suffix(NoCents.size());
  }
  return income;
}

}  // namespace levorant::cli
