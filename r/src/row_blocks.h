// How the package walks its columns: in blocks of rows, read from R's
// vectors (ALTREP ones included, a region at a time, without making them
// whole) into small arrays on the stack.
#ifndef LEVORANT_R_ROW_BLOCKS_H
#define LEVORANT_R_ROW_BLOCKS_H

#include "floating_point_rules.h"
// The rules come first.
#define R_NO_REMAP
#include <R.h>
#include <Rinternals.h>

namespace levorant_r {

// Rows per block: a block's arrays fit easily on the stack.
constexpr R_xlen_t BlockRows = 512;

// Blocks between two checks for the user's interrupt.
constexpr R_xlen_t BlocksPerInterruptCheck = 128;

// Rows [start, start + count) of an integer vector (count <= BlockRows):
// its own memory where it has some, else copied into `buffer`.
inline const int* IntegerRows(SEXP column, R_xlen_t start, R_xlen_t count, int* buffer) {
  const int* data = INTEGER_OR_NULL(column);
  if (data != nullptr) return data + start;
  INTEGER_GET_REGION(column, start, count, buffer);
  return buffer;
}

// The same for a double vector.
inline const double* DoubleRows(SEXP column, R_xlen_t start, R_xlen_t count, double* buffer) {
  const double* data = REAL_OR_NULL(column);
  if (data != nullptr) return data + start;
  REAL_GET_REGION(column, start, count, buffer);
  return buffer;
}

// True when a factor: its codes are read through its levels.
inline bool IsFactor(SEXP column) { return Rf_isFactor(column) != 0; }

// True when a logical vector holds only NA: R's untyped missing value,
// which a column of no other type may stand for.
inline bool IsAllMissing(SEXP column) {
  if (TYPEOF(column) != LGLSXP) return false;
  const R_xlen_t length = XLENGTH(column);
  for (R_xlen_t i = 0; i < length; ++i) {
    if (LOGICAL_ELT(column, i) != NA_LOGICAL) return false;
  }
  return true;
}

}  // namespace levorant_r

#endif
