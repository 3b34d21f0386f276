// The C interface of estimate_bridge.h over the library's C++ headers.
#include "estimate_bridge.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "brackets/bracket_tables.h"
#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"
#include "calculator/estimate.h"

namespace {

using levorant::brackets::FilingTypeName;
using levorant::brackets::FilingTypeNames;

// Between two names of one filing type, and between two filing types.
constexpr std::string_view NameSeparator = ", ";
constexpr std::string_view LastNameSeparator = " or ";
constexpr std::string_view TypeSeparator = "; ";

constexpr bool LastOfItsType(std::size_t i) noexcept {
  return i + 1 == std::size(FilingTypeNames) ||
         FilingTypeNames[i + 1].type != FilingTypeNames[i].type;
}

constexpr bool NextIsLastOfItsType(std::size_t i) noexcept {
  return !LastOfItsType(i) && LastOfItsType(i + 1);
}

// The separator written after name i (none after the last).
constexpr std::string_view SeparatorAfter(std::size_t i) noexcept {
  if (i + 1 == std::size(FilingTypeNames)) return {};
  if (LastOfItsType(i)) return TypeSeparator;
  return NextIsLastOfItsType(i) ? LastNameSeparator : NameSeparator;
}

constexpr std::size_t NamesLength() noexcept {
  std::size_t length = 0;
  for (std::size_t i = 0; i < std::size(FilingTypeNames); ++i) {
    length += FilingTypeNames[i].name.size() + SeparatorAfter(i).size();
  }
  return length;
}

// The list, NUL-terminated, made at compile time from the one table.
constexpr std::array<char, NamesLength() + 1> MakeNames() noexcept {
  std::array<char, NamesLength() + 1> out{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < std::size(FilingTypeNames); ++i) {
    for (const char c : FilingTypeNames[i].name) out[at++] = c;
    for (const char c : SeparatorAfter(i)) out[at++] = c;
  }
  return out;
}

constexpr std::array<char, NamesLength() + 1> Names = MakeNames();

}  // namespace

extern "C" bool levorant_is_filing_type(int32_t type) {
  return levorant::brackets::IsFilingType(type);
}

extern "C" LevorantEstimate levorant_estimate(int32_t type, const LevorantChar* income) {
  const levorant::calculator::Estimate estimate =
      levorant::calculator::ComputeEstimate(type, income);
  return {estimate.income, estimate.tax, estimate.rate_percent};
}

extern "C" LevorantMaybeEstimate levorant_read_estimate(int32_t type, double read) {
  if (!levorant::brackets::IsFilingType(type)) return {{0, 0, 0}, false};
  const levorant::calculator::Estimate made = levorant::calculator::ComputeReadEstimate(type, read);
  return {{made.income, made.tax, made.rate_percent}, true};
}

extern "C" int32_t levorant_filing_type_named(const char* name, size_t length) {
  const std::optional<levorant::brackets::FilingType> type =
      levorant::brackets::FilingTypeNamed(std::string_view(name, length));
  return type ? *type : 0;
}

extern "C" const char* levorant_filing_type_names(void) { return Names.data(); }
