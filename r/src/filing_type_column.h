// The filing_type argument: a column of filing types as numbers, names or
// a factor of names, read a block of rows at a time.
#ifndef LEVORANT_R_FILING_TYPE_COLUMN_H
#define LEVORANT_R_FILING_TYPE_COLUMN_H

#include "floating_point_rules.h"
// The rules come first.
#include <cstdint>

#include "row_blocks.h"

namespace levorant_r {

// What a row's filing type is.
enum class TypeStatus : unsigned char {
  Type,      // `type` holds it
  Missing,   // NA: the row's result is NA, without a warning
  NotAType,  // a value that names no filing type: NA, counted for the warning
};

struct RowType {
  TypeStatus status;
  std::int32_t type;
};

// What a whole number other than 1 to 4 is.
enum class OtherNumbers : unsigned char {
  Passed,    // a Type: the library's sentence says it is no filing type
  NotAType,  // no estimate
};

// Holds nothing that needs destroying, so an R error may leave it at any
// point. The column must stay protected while it is read.
class FilingTypeColumn {
 public:
  // Takes the argument: integers, doubles (whole numbers, as 32-bit
  // integers), character (the command line's names, in any ASCII case), a
  // factor of such names, or a logical NA column. Raises an R error for
  // any other argument: TRUE or FALSE, a list, a complex vector.
  void Open(SEXP column, OtherNumbers otherNumbers);

  R_xlen_t Length() const { return length_; }

  // Rows [start, start + count) into `out` (count <= BlockRows). A column
  // of length 1 gives its one row for every row. May allocate with
  // R_alloc: the caller releases that with vmaxset after the block.
  void Read(R_xlen_t start, R_xlen_t count, RowType* out);

 private:
  enum class Kind : unsigned char { Integer, Double, Text, Factor, AllMissing };

  RowType FromInteger(int value) const;
  RowType FromNumber(std::int32_t value) const;
  RowType FromDouble(double value) const;
  static RowType FromName(SEXP name);

  SEXP column_ = nullptr;
  Kind kind_ = Kind::AllMissing;
  OtherNumbers otherNumbers_ = OtherNumbers::Passed;
  R_xlen_t length_ = 0;
  bool recycled_ = false;  // length 1: `one_` for every row
  RowType one_{TypeStatus::Missing, 0};
  const RowType* levelTypes_ = nullptr;  // a factor's, by code - 1 (R_alloc)
  int levelCount_ = 0;
  SEXP lastName_ = nullptr;  // a Text column's last name read, and its type
  RowType lastType_{TypeStatus::Missing, 0};
};

}  // namespace levorant_r

#endif
