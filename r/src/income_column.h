// The income argument: a column of incomes as texts, doubles or integers,
// read a block of rows at a time.
#ifndef LEVORANT_R_INCOME_COLUMN_H
#define LEVORANT_R_INCOME_COLUMN_H

#include "floating_point_rules.h"
// The rules come first.
#include <cstddef>

#include "row_blocks.h"

namespace levorant_r {

// What a row's income is.
enum class IncomeKind : unsigned char {
  Missing,  // NA or NaN: the row's result is NA
  Number,   // `number`: the value that its shortest text reads as
  Text,     // `utf8`: the text as typed, in UTF-8, NUL-terminated
};

struct RowIncome {
  IncomeKind kind;
  double number;
  const char* utf8;
};

// Holds nothing that needs destroying, so an R error may leave it at any
// point. The column must stay protected while it is read.
class IncomeColumn {
 public:
  // Takes the argument: character (in any declared encoding), a factor
  // (its labels, as texts), doubles, integers, or a logical NA column.
  // Raises an R error for any other argument.
  void Open(SEXP column);

  R_xlen_t Length() const { return length_; }

  // Rows [start, start + count) into `out` (count <= BlockRows). A column
  // of length 1 gives its one row for every row. A text may be made with
  // R_alloc: the caller releases it with vmaxset after the block.
  void Read(R_xlen_t start, R_xlen_t count, RowIncome* out);

 private:
  enum class Kind : unsigned char { Integer, Double, Text, Factor, AllMissing };

  static RowIncome FromDouble(double value);
  static RowIncome FromText(SEXP text);

  SEXP column_ = nullptr;
  SEXP levels_ = nullptr;
  Kind kind_ = Kind::AllMissing;
  R_xlen_t length_ = 0;
  bool recycled_ = false;  // length 1: `one_` for every row
  RowIncome one_{IncomeKind::Missing, 0.0, nullptr};
};

}  // namespace levorant_r

#endif
