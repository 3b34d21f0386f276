// The reference port: see reference_port.h.
#include "reference_port.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
// Compiled with __USE_MINGW_ANSI_STDIO=1: strtod and snprintf are the C99
// ones of the mingw runtime, which read and write the C locale's '.'.
#else
#include <locale.h>

#include <clocale>
#endif

namespace levorant_reference {
namespace {

// Runs strtod and snprintf under the C locale whatever the process has set,
// and puts the thread's own locale back afterwards.
class CLocaleScope {
 public:
#if defined(_WIN32)
  CLocaleScope() = default;
#else
  CLocaleScope() : previous_(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(previous_); }

 private:
  static locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
  }
  locale_t previous_;
#endif
 public:
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;
};

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void Widen(const char* ascii, LevorantChar* out) {
  std::size_t i = 0;
  for (; ascii[i] != '\0' && i + 1 < ResultCapacity; ++i) {
    out[i] = static_cast<LevorantChar>(static_cast<unsigned char>(ascii[i]));
  }
  out[i] = 0;
}

}  // namespace

std::string NarrowCopy(const LevorantChar* text) {
  std::string copy;
  for (const LevorantChar* p = text; *p != 0; ++p) {
    const auto unit = static_cast<std::uint32_t>(*p);
    copy.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
  }
  return copy;
}

std::size_t DecimalPrefixLength(const char* text) {
  std::size_t i = 0;
  while (IsCSpace(text[i])) ++i;
  if (text[i] == '+' || text[i] == '-') ++i;
  std::size_t digits = 0;
  while (IsDigit(text[i])) ++i, ++digits;
  if (text[i] == '.') {
    ++i;
    while (IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;  // no mantissa digit: no number at all
  if (text[i] == 'e' || text[i] == 'E') {
    std::size_t j = i + 1;
    if (text[j] == '+' || text[j] == '-') ++j;
    if (IsDigit(text[j])) {
      while (IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

double ReadIncome(const LevorantChar* text) {
  const std::string copy = NarrowCopy(text);
  const std::size_t length = DecimalPrefixLength(copy.c_str());
  if (length == 0) return 0.0;
  const std::string number = copy.substr(0, length);
  CLocaleScope c_locale;
  char* end = nullptr;
  const double value = std::strtod(number.c_str(), &end);
  if (end != number.c_str() + length) std::abort();  // strtod must take the whole prefix
  return value;
}

std::optional<float> RateWithGaps(std::int32_t type, float income) {
  if (type < 1 || type > 4) return std::nullopt;
  // With gaps rated from above, an income lies in bracket 1 plus the number
  // of upper bounds it exceeds.
  int above = 0;
  for (const float bound : UpperBounds[type - 1]) {
    if (income > bound) ++above;
  }
  return Rates[above];
}

std::string ReferenceSentence(std::int32_t type, const LevorantChar* text) {
  char sentence[ResultCapacity];
  if (text == nullptr) {
    std::snprintf(sentence, sizeof sentence, "No yearly income was given.");
    return sentence;
  }
  const std::optional<float> rate = RateWithGaps(type, 0.0f);
  if (!rate) {
    std::snprintf(sentence, sizeof sentence,
                  "The filing type %ld is not one of 1 (single), 2 (married filing jointly), "
                  "3 (married filing separately) or 4 (head of household).",
                  static_cast<long>(type));
    return sentence;
  }
  const float income = static_cast<float>(ReadIncome(text));
  const float bracket_rate = *RateWithGaps(type, income);
  const float tax = bracket_rate * income;
  const float percent = bracket_rate * 100.0f;
  CLocaleScope c_locale;
  std::snprintf(sentence, sizeof sentence,
                "The income taxes on a yearly income of $%.2f is $%.2f with a %.2f %% tax "
                "bracket rate.",
                static_cast<double>(income), static_cast<double>(tax),
                static_cast<double>(percent));
  return sentence;
}

const LevorantChar* ReferenceTaxCalculator(std::int32_t type, const LevorantChar* text,
                                           LevorantChar* out) {
  Widen(ReferenceSentence(type, text).c_str(), out);
  return out;
}

}  // namespace levorant_reference
