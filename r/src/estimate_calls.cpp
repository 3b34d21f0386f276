// The package's .Call entry points: both arguments read a block of rows at
// a time, each row estimated by the library's own code. Nothing here has a
// destructor that an R error (which unwinds with longjmp) would skip: the
// storage is R's (protected vectors, R_alloc) or on the stack.
#include "floating_point_rules.h"
// The rules come first.
#include "estimate_calls.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"
#include "calculator/default_fp_environment.h"
#include "calculator/estimate.h"
#include "calculator/result_sentence.h"
#include "filing_type_column.h"
#include "income_column.h"
#include "levorant.h"
#include "row_blocks.h"
#include "utf8_to_utf16.h"

namespace levorant_r {
namespace {

// Texts up to this many bytes are written to the stack; longer ones to
// R_alloc storage, released with the block.
constexpr std::size_t StackTextBytes = 256;

// The rows of a call: the two lengths must match, or one of them be 1.
R_xlen_t RowCount(R_xlen_t types, R_xlen_t incomes) {
  if (types == incomes || incomes == 1) return types;
  if (types == 1) return incomes;
  Rf_error(
      "filing_type has %lld elements and income has %lld: give as many of each, or one "
      "filing type or one income for all",
      static_cast<long long>(types), static_cast<long long>(incomes));
}

// Counts the rows whose filing type is none, and keeps the first.
struct NoTypeRows {
  R_xlen_t count = 0;
  R_xlen_t first = 0;
  void Add(R_xlen_t row) {
    if (count++ == 0) first = row;
  }
};

// Marks `result` with the count and the first such row (from 1), if any.
void MarkNoTypeRows(SEXP result, const NoTypeRows& rows) {
  if (rows.count == 0) return;
  SEXP mark = PROTECT(Rf_allocVector(REALSXP, 2));
  REAL(mark)[0] = static_cast<double>(rows.count);
  REAL(mark)[1] = static_cast<double>(rows.first) + 1.0;
  Rf_setAttrib(result, Rf_install("levorant_no_filing_type"), mark);
  UNPROTECT(1);
}

// A row's income text as the library reads it: in `stack` when it fits,
// else in R_alloc storage.
const LevorantChar* LibraryText(const char* utf8, LevorantChar (&stack)[StackTextBytes + 1]) {
  const std::size_t length = std::strlen(utf8);
  LevorantChar* out = stack;
  if (Utf16Capacity(length) > std::size(stack)) {
    out = reinterpret_cast<LevorantChar*>(R_alloc(Utf16Capacity(length), sizeof(LevorantChar)));
  }
  WriteUtf16(reinterpret_cast<const unsigned char*>(utf8), length, out);
  return out;
}

// A sentence of the library as an R string: all of them are ASCII.
SEXP SentenceString(const LevorantChar* sentence) {
  char ascii[LEVORANT_RESULT_CAPACITY];
  int length = 0;
  for (; sentence[length] != 0; ++length) ascii[length] = static_cast<char>(sentence[length]);
  return Rf_mkCharLenCE(ascii, length, CE_UTF8);
}

// The estimate sentence for an income that is a number, as the export
// writes it for the number's text.
void WriteNumberSentence(std::int32_t type, double read, LevorantChar* sentence) {
  const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
  const levorant::calculator::EstimateBits bits = levorant::calculator::RateReadIncome(type, read);
  levorant::calculator::WriteEstimateSentence(sentence, bits.income, bits.tax, bits.bracket);
}

// Runs `block(start, count, types, incomes)` for every block of rows,
// with the block's filing types and incomes read.
template <typename Block>
void ForEachBlock(FilingTypeColumn& types, IncomeColumn& incomes, R_xlen_t rows, Block block) {
  RowType typeBlock[BlockRows];
  RowIncome incomeBlock[BlockRows];
  R_xlen_t blocks = 0;
  for (R_xlen_t start = 0; start < rows; start += BlockRows) {
    const R_xlen_t count = rows - start < BlockRows ? rows - start : BlockRows;
    const void* const allocated = vmaxget();
    types.Read(start, count, typeBlock);
    incomes.Read(start, count, incomeBlock);
    block(start, count, static_cast<const RowType*>(typeBlock),
          static_cast<const RowIncome*>(incomeBlock));
    vmaxset(allocated);
    if (++blocks % BlocksPerInterruptCheck == 0) R_CheckUserInterrupt();
  }
}

}  // namespace
}  // namespace levorant_r

using levorant_r::FilingTypeColumn;
using levorant_r::IncomeColumn;
using levorant_r::IncomeKind;
using levorant_r::NoTypeRows;
using levorant_r::OtherNumbers;
using levorant_r::RowIncome;
using levorant_r::RowType;
using levorant_r::TypeStatus;

SEXP levorant_tax_calculator(SEXP filingType, SEXP income) {
  FilingTypeColumn types;
  types.Open(filingType, OtherNumbers::Passed);
  IncomeColumn incomes;
  incomes.Open(income);
  const R_xlen_t rows = levorant_r::RowCount(types.Length(), incomes.Length());
  SEXP result = PROTECT(Rf_allocVector(STRSXP, rows));
  NoTypeRows noType;
  LevorantChar stack[levorant_r::StackTextBytes + 1];
  LevorantChar sentence[LEVORANT_RESULT_CAPACITY];
  auto sentenceOf = [&](R_xlen_t index, const RowType& type, const RowIncome& row) {
    if (type.status == TypeStatus::NotAType) noType.Add(index);
    if (type.status != TypeStatus::Type || row.kind == IncomeKind::Missing) {
      SET_STRING_ELT(result, index, NA_STRING);
      return;
    }
    const LevorantChar* text = nullptr;
    if (row.kind == IncomeKind::Text) {
      text = TaxCalculator(type.type, levorant_r::LibraryText(row.utf8, stack));
    } else if (levorant::brackets::IsFilingType(type.type)) {
      levorant_r::WriteNumberSentence(type.type, row.number, sentence);
      text = sentence;
    } else {
      // No estimate to make: the library's sentence for the number.
      text = TaxCalculator(type.type, u"");
    }
    SET_STRING_ELT(result, index, levorant_r::SentenceString(text));
  };
  levorant_r::ForEachBlock(
      types, incomes, rows,
      [&](R_xlen_t start, R_xlen_t count, const RowType* typeRows, const RowIncome* incomeRows) {
        for (R_xlen_t k = 0; k < count; ++k) {
          sentenceOf(start + k, typeRows[k], incomeRows[k]);
        }
      });
  levorant_r::MarkNoTypeRows(result, noType);
  UNPROTECT(1);
  return result;
}

SEXP levorant_tax_estimate(SEXP filingType, SEXP income) {
  FilingTypeColumn types;
  types.Open(filingType, OtherNumbers::NotAType);
  IncomeColumn incomes;
  incomes.Open(income);
  const R_xlen_t rows = levorant_r::RowCount(types.Length(), incomes.Length());

  SEXP result = PROTECT(Rf_allocVector(VECSXP, 3));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, 3));
  const char* const columnNames[] = {"income", "tax", "rate_percent"};
  double* columns[3];
  for (int i = 0; i < 3; ++i) {
    SET_VECTOR_ELT(result, i, Rf_allocVector(REALSXP, rows));
    SET_STRING_ELT(names, i, Rf_mkChar(columnNames[i]));
    columns[i] = REAL(VECTOR_ELT(result, i));
  }
  Rf_setAttrib(result, R_NamesSymbol, names);
  // The compact form of row names 1 to rows: c(NA, -rows).
  SEXP rowNames;
  if (rows <= R_LEN_T_MAX) {
    rowNames = PROTECT(Rf_allocVector(INTSXP, 2));
    INTEGER(rowNames)[0] = NA_INTEGER;
    INTEGER(rowNames)[1] = -static_cast<int>(rows);
  } else {
    rowNames = PROTECT(Rf_allocVector(REALSXP, 2));
    REAL(rowNames)[0] = NA_REAL;
    REAL(rowNames)[1] = -static_cast<double>(rows);
  }
  Rf_setAttrib(result, R_RowNamesSymbol, rowNames);
  Rf_setAttrib(result, R_ClassSymbol, Rf_mkString("data.frame"));

  NoTypeRows noType;
  LevorantChar stack[levorant_r::StackTextBytes + 1];
  auto put = [&](R_xlen_t index, const levorant::calculator::Estimate& estimate) {
    columns[0][index] = static_cast<double>(estimate.income);
    columns[1][index] = static_cast<double>(estimate.tax);
    columns[2][index] = static_cast<double>(estimate.rate_percent);
  };
  levorant_r::ForEachBlock(
      types, incomes, rows,
      [&](R_xlen_t start, R_xlen_t count, const RowType* typeRows, const RowIncome* incomeRows) {
        // First the rows with no estimate, and those whose income is a
        // number: ComputeReadEstimate's steps in one default floating-point
        // environment for the block (the block calls nothing of R's).
        {
          const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
          for (R_xlen_t k = 0; k < count; ++k) {
            const RowType& type = typeRows[k];
            const RowIncome& row = incomeRows[k];
            if (type.status != TypeStatus::Type || row.kind == IncomeKind::Missing) {
              columns[0][start + k] = columns[1][start + k] = columns[2][start + k] = NA_REAL;
            } else if (row.kind == IncomeKind::Number) {
              const levorant::calculator::EstimateBits bits =
                  levorant::calculator::RateReadIncome(type.type, row.number);
              put(start + k, {levorant::calculator::FloatOf(bits.income),
                              levorant::calculator::FloatOf(bits.tax),
                              levorant::brackets::BracketRatePercents[bits.bracket], bits.bracket});
            }
          }
        }
        // Then the texts, whose UTF-16 may need R_alloc, and the count for
        // the warning.
        for (R_xlen_t k = 0; k < count; ++k) {
          const RowType& type = typeRows[k];
          const RowIncome& row = incomeRows[k];
          if (type.status == TypeStatus::NotAType) noType.Add(start + k);
          if (type.status == TypeStatus::Type && row.kind == IncomeKind::Text) {
            put(start + k, levorant::calculator::ComputeEstimate(
                               type.type, levorant_r::LibraryText(row.utf8, stack)));
          }
        }
      });
  levorant_r::MarkNoTypeRows(result, noType);
  UNPROTECT(3);
  return result;
}

SEXP levorant_filing_type_names() {
  const R_xlen_t count = static_cast<R_xlen_t>(std::size(levorant::brackets::FilingTypeNames));
  SEXP names = PROTECT(Rf_allocVector(STRSXP, count));
  for (R_xlen_t i = 0; i < count; ++i) {
    const std::string_view name = levorant::brackets::FilingTypeNames[i].name;
    SET_STRING_ELT(names, i, Rf_mkCharLenCE(name.data(), static_cast<int>(name.size()), CE_UTF8));
  }
  UNPROTECT(1);
  return names;
}
