#include "income_check.h"

#include <cstddef>
#include <cstring>

#include "utf8.h"

namespace levorant::cli {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves i past the digits at text[i] and returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& i) {
  const std::size_t start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i - start;
}

bool IsOneNumber(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && IsSpace(text[end - 1])) --end;
  const std::string_view number = text.substr(begin, end - begin);

  std::size_t i = 0;
  if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
  std::size_t digits = SkipDigits(number, i);
  if (i < number.size() && number[i] == '.') {
    ++i;
    digits += SkipDigits(number, i);
  }
  if (digits == 0) return false;
  if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    ++i;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    if (SkipDigits(number, i) == 0) return false;
  }
  return i == number.size();
}

bool IsWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  char32_t c = 0;
  while (i < text.size()) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else if (!NextCharacter(text, i, c)) {
      return false;
    }
  }
  return true;
}

}  // namespace

IncomeProblem CheckIncome(std::string_view text) {
  if (std::memchr(text.data(), '\0', text.size()) != nullptr) return IncomeProblem::NulCharacter;
  if (!IsWellFormedUtf8(text)) return IncomeProblem::IllFormedUtf8;
  if (!IsOneNumber(text)) return IncomeProblem::NotANumber;
  return IncomeProblem::None;
}

}  // namespace levorant::cli
