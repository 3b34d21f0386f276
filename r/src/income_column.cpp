// Reads the income argument (income_column.h).
#include "floating_point_rules.h"
// The rules come first.
#include "income_column.h"

#include <cmath>

namespace levorant_r {

void IncomeColumn::Open(SEXP column) {
  column_ = column;
  if (IsFactor(column)) {
    kind_ = Kind::Factor;
    levels_ = Rf_getAttrib(column, R_LevelsSymbol);
    if (TYPEOF(levels_) != STRSXP) Rf_error("income is a factor without character levels");
  } else if (Rf_inherits(column, "integer64")) {
    // bit64's 64-bit integers are stored in a double vector's bits: read
    // as doubles they would be other numbers.
    Rf_error("income is an integer64 vector (bit64): give it as.character(income)");
  } else if (TYPEOF(column) == INTSXP) {
    kind_ = Kind::Integer;
  } else if (TYPEOF(column) == REALSXP) {
    kind_ = Kind::Double;
  } else if (TYPEOF(column) == STRSXP) {
    kind_ = Kind::Text;
  } else if (IsAllMissing(column)) {
    kind_ = Kind::AllMissing;
  } else {
    Rf_error("income must be character, double or integer, not %s",
             TYPEOF(column) == LGLSXP ? "TRUE or FALSE" : Rf_type2char(TYPEOF(column)));
  }
  length_ = XLENGTH(column);
  recycled_ = false;
  if (length_ == 1) {
    // A text made here lives until the call returns: the caller's blocks
    // release only what they allocate.
    Read(0, 1, &one_);
    recycled_ = true;
  }
}

RowIncome IncomeColumn::FromDouble(double value) {
  // A double reads as its shortest text, which reads back as the double
  // itself. R writes the infinities "Inf" and "-Inf": words, which the
  // library reads as it reads any text that starts with no number.
  if (std::isnan(value)) return {IncomeKind::Missing, 0.0, nullptr};
  if (std::isinf(value)) return {IncomeKind::Text, 0.0, value > 0 ? "Inf" : "-Inf"};
  return {IncomeKind::Number, value, nullptr};
}

RowIncome IncomeColumn::FromText(SEXP text) {
  if (text == NA_STRING) return {IncomeKind::Missing, 0.0, nullptr};
  return {IncomeKind::Text, 0.0, Rf_translateCharUTF8(text)};
}

void IncomeColumn::Read(R_xlen_t start, R_xlen_t count, RowIncome* out) {
  if (recycled_) {
    for (R_xlen_t k = 0; k < count; ++k) out[k] = one_;
    return;
  }
  switch (kind_) {
    case Kind::Integer: {
      // Every 32-bit integer is exact in double: its digits read as it.
      int buffer[BlockRows];
      const int* values = IntegerRows(column_, start, count, buffer);
      for (R_xlen_t k = 0; k < count; ++k) {
        out[k] = values[k] == NA_INTEGER
                     ? RowIncome{IncomeKind::Missing, 0.0, nullptr}
                     : RowIncome{IncomeKind::Number, static_cast<double>(values[k]), nullptr};
      }
      break;
    }
    case Kind::Double: {
      double buffer[BlockRows];
      const double* values = DoubleRows(column_, start, count, buffer);
      for (R_xlen_t k = 0; k < count; ++k) out[k] = FromDouble(values[k]);
      break;
    }
    case Kind::Text:
      for (R_xlen_t k = 0; k < count; ++k) out[k] = FromText(STRING_ELT(column_, start + k));
      break;
    case Kind::Factor: {
      int buffer[BlockRows];
      const int* codes = IntegerRows(column_, start, count, buffer);
      const int levelCount = LENGTH(levels_);
      for (R_xlen_t k = 0; k < count; ++k) {
        const int code = codes[k];
        out[k] = code >= 1 && code <= levelCount ? FromText(STRING_ELT(levels_, code - 1))
                                                 : RowIncome{IncomeKind::Missing, 0.0, nullptr};
      }
      break;
    }
    case Kind::AllMissing:
      for (R_xlen_t k = 0; k < count; ++k) out[k] = {IncomeKind::Missing, 0.0, nullptr};
      break;
  }
}

}  // namespace levorant_r
