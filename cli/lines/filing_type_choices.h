// The filing types as the host's messages offer them: each by its number and
// its first name, "1 (single), 2 (joint), 3 (separate) or 4 (head)", made at
// compile time from the names the host takes (brackets/filing_type_names.h),
// so that a message never offers a name the host would refuse.
#ifndef LEVORANT_CLI_FILING_TYPE_CHOICES_H
#define LEVORANT_CLI_FILING_TYPE_CHOICES_H

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "brackets/filing_type_names.h"
#include "brackets/filing_types.h"

namespace levorant::cli {
namespace filing_type_choices {

inline constexpr brackets::FilingType Types[] = {brackets::Single, brackets::MarriedJointly,
                                                 brackets::MarriedSeparately,
                                                 brackets::HeadOfHousehold};

constexpr bool IsNumber(std::string_view name) noexcept {
  for (const char c : name) {
    if (c < '0' || c > '9') return false;
  }
  return !name.empty();
}

// The first name of `type` in the table that is its number, or that is not.
constexpr std::string_view FirstName(brackets::FilingType type, bool number) noexcept {
  for (const brackets::FilingTypeName& entry : brackets::FilingTypeNames) {
    if (entry.type == type && IsNumber(entry.name) == number) return entry.name;
  }
  return {};
}

// Writes the text to `out` (nothing where it is null) and returns its length.
constexpr std::size_t Write(char* out) noexcept {
  std::size_t length = 0;
  const auto put = [&](std::string_view part) {
    for (const char c : part) {
      if (out != nullptr) out[length] = c;
      ++length;
    }
  };
  for (std::size_t i = 0; i < std::size(Types); ++i) {
    put(i == 0 ? "" : i + 1 == std::size(Types) ? " or " : ", ");
    put(FirstName(Types[i], true));
    put(" (");
    put(FirstName(Types[i], false));
    put(")");
  }
  return length;
}

constexpr bool EveryTypeNamed() noexcept {
  for (const brackets::FilingType type : Types) {
    if (FirstName(type, true).empty() || FirstName(type, false).empty()) return false;
  }
  return true;
}
static_assert(EveryTypeNamed(), "each filing type has a number and a name to offer");

inline constexpr auto Text = [] {
  std::array<char, Write(nullptr)> text{};
  Write(text.data());
  return text;
}();

}  // namespace filing_type_choices

inline constexpr std::string_view FilingTypeChoices(filing_type_choices::Text.data(),
                                                    filing_type_choices::Text.size());

}  // namespace levorant::cli

#endif
