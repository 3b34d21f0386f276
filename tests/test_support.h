// Small helpers shared by the tests: UTF-16 texts in the library's code unit
// type and sentences as plain strings, so failures print readably.
#ifndef LEVORANT_TESTS_TEST_SUPPORT_H
#define LEVORANT_TESTS_TEST_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "levorant.h"

namespace levorant_test {

// The library's code unit is wchar_t on Windows and char16_t elsewhere.
using Text = std::basic_string<LevorantChar>;

inline Text ToText(const std::u16string& units) { return Text(units.begin(), units.end()); }

inline Text AsciiText(const std::string& ascii) { return Text(ascii.begin(), ascii.end()); }

// A returned sentence as a std::string; a code unit outside ASCII (which no
// sentence holds) shows as \uXXXX.
inline std::string Narrow(const LevorantChar* text) {
  std::string out;
  for (; *text != 0; ++text) {
    const auto unit = static_cast<std::uint32_t>(*text);
    if (unit < 0x80) {
      out.push_back(static_cast<char>(unit));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

inline std::string Calculate(std::int32_t type, const std::u16string& income) {
  return Narrow(TaxCalculator(type, ToText(income).c_str()));
}

inline std::string Estimate(const std::string& income, const std::string& tax,
                            const std::string& rate) {
  return "The income taxes on a yearly income of $" + income + " is $" + tax + " with a " + rate +
         " % tax bracket rate.";
}

inline std::string UnknownFilingType(const std::string& type) {
  return "The filing type " + type +
         " is not one of 1 (single), 2 (married filing jointly), 3 (married filing separately)"
         " or 4 (head of household).";
}

inline const char* const NoIncome = "No yearly income was given.";

}  // namespace levorant_test

#endif
