// The names a host accepts for each filing type, besides its number: the
// command line's FILING-TYPE argument and every host that takes a filing
// type as text read them here, in any ASCII case.
#ifndef LEVORANT_BRACKETS_FILING_TYPE_NAMES_H
#define LEVORANT_BRACKETS_FILING_TYPE_NAMES_H

#include <cstddef>
#include <optional>
#include <string_view>

#include "brackets/filing_types.h"

namespace levorant::brackets {

struct FilingTypeName {
  std::string_view name;
  FilingType type;
};

inline constexpr FilingTypeName FilingTypeNames[] = {
    {"1", Single},
    {"single", Single},
    {"2", MarriedJointly},
    {"joint", MarriedJointly},
    {"married-jointly", MarriedJointly},
    {"3", MarriedSeparately},
    {"separate", MarriedSeparately},
    {"married-separately", MarriedSeparately},
    {"4", HeadOfHousehold},
    {"head", HeadOfHousehold},
    {"head-of-household", HeadOfHousehold},
};

constexpr char AsciiLower(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// The filing type that `text` names ("2", "joint", "Married-Jointly"), or
// none. Only the exact names: no white space, sign or leading zero.
constexpr std::optional<FilingType> FilingTypeNamed(std::string_view text) noexcept {
  for (const FilingTypeName& entry : FilingTypeNames) {
    if (EqualIgnoringAsciiCase(entry.name, text)) return entry.type;
  }
  return std::nullopt;
}

static_assert(FilingTypeNamed("Head-Of-Household") == HeadOfHousehold &&
                  FilingTypeNamed("JOINT") == MarriedJointly && !FilingTypeNamed("5") &&
                  !FilingTypeNamed(" 1"),
              "names are matched whole, in any ASCII case");

}  // namespace levorant::brackets

#endif
