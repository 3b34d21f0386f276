// The CPython C API as this module uses it. The build defines
// Py_LIMITED_API (the stable ABI of Python 3.11 and later, the first with the buffer protocol: one
// module for every later Python); without it, the few calls that the full API makes faster take
// that form instead.
#ifndef LEVORANT_PYTHON_PYTHON_API_H
#define LEVORANT_PYTHON_PYTHON_API_H

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#endif
