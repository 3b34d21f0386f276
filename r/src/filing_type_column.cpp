// Reads the filing_type argument (filing_type_column.h).
#include "floating_point_rules.h"
// The rules come first.
#include "filing_type_column.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"

namespace levorant_r {

// Turns R's filing_type argument into one RowType per row, whatever form it came in. Open runs
// first: it settles the column's kind once, or raises an R error, and Read then switches on that
// kind for each block of rows. Numbers end in FromNumber and names in FromName, so both forms give
// the same three statuses. A factor's levels are parsed during Open, and a column of length 1 is
// read there too, which leaves Read only a lookup or a copy for them.
void FilingTypeColumn::Open(SEXP column, OtherNumbers otherNumbers) {
  column_ = column;
  otherNumbers_ = otherNumbers;
  // Tested before INTSXP because a factor is an integer vector too: its codes would otherwise pass
  // for filing types.
  if (IsFactor(column)) {
    kind_ = Kind::Factor;
    SEXP levels = Rf_getAttrib(column, R_LevelsSymbol);
    levelCount_ = TYPEOF(levels) == STRSXP ? LENGTH(levels) : 0;
    // The extra element keeps the request above zero bytes for a factor without levels.
    auto* types = reinterpret_cast<RowType*>(
        R_alloc(static_cast<std::size_t>(levelCount_) + 1, sizeof(RowType)));
    for (int level = 0; level < levelCount_; ++level) {
      types[level] = FromName(STRING_ELT(levels, level));
    }
    levelTypes_ = types;
  } else if (Rf_inherits(column, "integer64")) {
    // bit64's 64-bit integers are stored in a double vector's bits.
    Rf_error("filing_type is an integer64 vector (bit64): give it as.integer(filing_type)");
  } else if (TYPEOF(column) == INTSXP) {
    kind_ = Kind::Integer;
  } else if (TYPEOF(column) == REALSXP) {
    kind_ = Kind::Double;
  } else if (TYPEOF(column) == STRSXP) {
    kind_ = Kind::Text;
  } else if (IsAllMissing(column)) {
    // An empty logical vector lands here as well, with length 0.
    kind_ = Kind::AllMissing;
  } else if (TYPEOF(column) == LGLSXP) {
    Rf_error("filing_type must be a filing type (1 to 4) or its name, not TRUE or FALSE");
  } else {
    Rf_error(
        "filing_type must be a filing type (1 to 4) or its name (integer, double, "
        "character or factor), not %s",
        Rf_type2char(TYPEOF(column)));
  }
  length_ = XLENGTH(column);
  recycled_ = false;
  if (length_ == 1) {
    // Runs while recycled_ is still false; set earlier, Read would only copy one_ onto itself.
    Read(0, 1, &one_);
    recycled_ = true;
  }
}

RowType FilingTypeColumn::FromInteger(int value) const {
  if (value == NA_INTEGER) return {TypeStatus::Missing, 0};
  return FromNumber(value);
}

RowType FilingTypeColumn::FromNumber(std::int32_t value) const {
  // With NotAType a 7 becomes a row without an estimate; with Passed it stays a Type holding 7.
  if (otherNumbers_ == OtherNumbers::NotAType && !levorant::brackets::IsFilingType(value)) {
    return {TypeStatus::NotAType, 0};
  }
  return {TypeStatus::Type, value};
}

RowType FilingTypeColumn::FromDouble(double value) const {
  // NaN comes first: it differs from its own truncation, so the next test would count it as
  // NotAType.
  if (std::isnan(value)) return {TypeStatus::Missing, 0};
  // A whole number that a 32-bit integer holds (truncation and comparison
  // are exact in any rounding mode).
  if (std::trunc(value) != value || value < -2147483648.0 || value > 2147483647.0) {
    return {TypeStatus::NotAType, 0};
  }
  // Not FromInteger: -2147483648 is a number here, where R's integers
  // hold NA.
  return FromNumber(static_cast<std::int32_t>(value));
}

RowType FilingTypeColumn::FromName(SEXP name) {
  if (name == NA_STRING) return {TypeStatus::Missing, 0};
  const char* text = Rf_translateCharUTF8(name);
  const std::optional<levorant::brackets::FilingType> type =
      levorant::brackets::FilingTypeNamed(std::string_view(text, std::strlen(text)));
  if (!type) return {TypeStatus::NotAType, 0};
  return {TypeStatus::Type, *type};
}

void FilingTypeColumn::Read(R_xlen_t start, R_xlen_t count, RowType* out) {
  if (recycled_) {
    // start is ignored, so rows beyond the column's single one may be asked for.
    for (R_xlen_t k = 0; k < count; ++k) out[k] = one_;
    return;
  }
  switch (kind_) {
    case Kind::Integer: {
      int buffer[BlockRows];
      const int* values = IntegerRows(column_, start, count, buffer);
      for (R_xlen_t k = 0; k < count; ++k) out[k] = FromInteger(values[k]);
      break;
    }
    case Kind::Double: {
      double buffer[BlockRows];
      const double* values = DoubleRows(column_, start, count, buffer);
      for (R_xlen_t k = 0; k < count; ++k) out[k] = FromDouble(values[k]);
      break;
    }
    case Kind::Factor: {
      int buffer[BlockRows];
      const int* codes = IntegerRows(column_, start, count, buffer);
      for (R_xlen_t k = 0; k < count; ++k) {
        const int code = codes[k];
        // Code 2 reads levelTypes_[1]. An NA code is R's smallest integer, so it fails code >= 1
        // and gives Missing.
        out[k] = code >= 1 && code <= levelCount_ ? levelTypes_[code - 1]
                                                  : RowType{TypeStatus::Missing, 0};
      }
      break;
    }
    case Kind::Text:
      for (R_xlen_t k = 0; k < count; ++k) {
        // A column of names mostly repeats a few: R keeps one copy of each
        // text, so the same text is the same object.
        SEXP name = STRING_ELT(column_, start + k);
        // lastName_ starts null and survives between blocks, so a run of one name is translated
        // once even across a block boundary.
        if (name != lastName_) {
          lastType_ = FromName(name);
          lastName_ = name;
        }
        out[k] = lastType_;
      }
      break;
    case Kind::AllMissing:
      for (R_xlen_t k = 0; k < count; ++k) out[k] = {TypeStatus::Missing, 0};
      break;
  }
}

}  // namespace levorant_r
