// estimate_many's work: a column of filing types and a column of incomes
// estimated into three float32 columns, in C, with the GIL released.
#ifndef LEVORANT_PYTHON_ESTIMATE_COLUMNS_H
#define LEVORANT_PYTHON_ESTIMATE_COLUMNS_H

#include "python_api.h"

namespace levorant_python {

// _estimate_into(filing_types, incomes, income_out, tax_out, rate_out):
// filing_types is one filing type or a column as long as incomes; incomes
// is a one-dimensional buffer (NumPy's numbers or str_, array.array) or
// any sequence or iterable; the outputs are writable float32 buffers as
// long as incomes. A row whose filing type is none gets NaN in all three.
PyObject* EstimateInto(PyObject* module, PyObject* const* args, Py_ssize_t count);

}  // namespace levorant_python

#endif
