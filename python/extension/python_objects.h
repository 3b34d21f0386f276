// Incomes and filing types as Python objects hold them, read into what the
// calculation takes. Each function here needs the GIL.
#ifndef LEVORANT_PYTHON_PYTHON_OBJECTS_H
#define LEVORANT_PYTHON_PYTHON_OBJECTS_H

#include <cstdint>

#include "income_text.h"
#include "python_api.h"

namespace levorant_python {

// One income as the calculation takes it.
struct IncomeSource {
  enum class Kind : unsigned char {
    None,     // no income (None)
    Read,     // `read` is the double that the number's text reads as
    Integer,  // `integer`'s text reads as the double nearest to it
    Text,     // `text`, borrowed from an object that lives long enough
  };
  Kind kind;
  double read;
  long long integer;
  TextRef text;
};

// Reads `income` (a str, an int, a float, a NumPy number, None or
// pandas.NA) into `source`, as its text str() reads: a number as the text
// of the Python int or float of its value. None, pandas.NA and, in a row,
// a float NaN are no income. Where the text had to be made (an int beyond
// 64 bits), `*keep` is set to a new reference that holds it, which the
// caller releases after use; else to nullptr. `row` names the row in an
// error message (-1: a single income). Returns false with an exception
// set: TypeError for a bool or an object that is not an income, ValueError
// for an int longer than str() writes or a single income that is NaN.
bool ReadIncomeObject(PyObject* income, Py_ssize_t row, IncomeSource* source, PyObject** keep);

// What a filing-type object is.
enum class FilingTypeObject {
  Number,  // a whole number in the 32-bit signed range, in `*number`
  Named,   // a name of a filing type, which is in `*number`
  NoType,  // names no filing type: a text that is no name, or (a row's) None,
           // pandas.NA, NaN, or a whole number outside the 32-bit range
  Error,   // an exception is set
};

// Reads a filing type: an int (or an object with __index__, but no bool,
// Python's or NumPy's), a name in any ASCII case ("single",
// "Married-Jointly", "4"), or for a row (row >= 0) also None, pandas.NA or a
// float NaN, which name no type. For a single value (row -1), a whole
// number outside the 32-bit signed range is an OverflowError. `what` names
// the argument in a message ("filing_types" and the row).
FilingTypeObject ReadFilingTypeObject(PyObject* filingType, const char* what, Py_ssize_t row,
                                      std::int32_t* number);

// A single filing-type argument: a number, or a name of one; with
// `tablesOnly`, a number other than 1 to 4 is a ValueError too. False with
// the exception set: ValueError for a text that is no name, TypeError and
// OverflowError as ReadFilingTypeObject raises them.
bool ReadOneFilingType(PyObject* filingType, const char* what, bool tablesOnly, std::int32_t* type);

// Sets TypeError "<what> must be <expected>, not <type name>", with the row
// after `what` as "[row]" when row >= 0.
void SetTypeError(const char* what, Py_ssize_t row, const char* expected, PyObject* object);

}  // namespace levorant_python

#endif
