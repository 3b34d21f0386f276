// Reads incomes and filing types out of Python objects.
#include "python_objects.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

#include "brackets/filing_type_names.h"

namespace levorant_python {
namespace {

// The texts that str() writes for the floats that are not finite; none of
// them is a decimal number, so each reads as the library reads it.
constexpr LevorantChar InfinityText[] = u"inf";
constexpr LevorantChar MinusInfinityText[] = u"-inf";
constexpr LevorantChar NanText[] = u"nan";

TextRef StaticText(const LevorantChar* text, std::size_t length) {
  return {text, length, TextForm::Utf16};
}

// A NumPy scalar of `kind` ("floating" or "integer"), when NumPy is imported
// at all: nothing is imported here.
bool IsNumpyScalar(PyObject* object, const char* kind) {
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* numpy = modules == nullptr ? nullptr : PyDict_GetItemString(modules, "numpy");
  if (numpy == nullptr) return false;
  PyObject* type = PyObject_GetAttrString(numpy, kind);
  if (type == nullptr) {
    PyErr_Clear();
    return false;
  }
  const int is = PyObject_IsInstance(object, type);
  Py_DECREF(type);
  if (is < 0) {
    PyErr_Clear();
    return false;
  }
  return is == 1;
}

bool ReadFloat(double value, IncomeSource* source) {
  if (std::isfinite(value)) {
    source->kind = IncomeSource::Kind::Read;
    source->read = value;
  } else {
    source->kind = IncomeSource::Kind::Text;
    source->text = std::isnan(value) ? StaticText(NanText, 3)
                   : value > 0       ? StaticText(InfinityText, 3)
                                     : StaticText(MinusInfinityText, 4);
  }
  return true;
}

// An int of any size: within 64 bits as a number, beyond as its text.
bool ReadInteger(PyObject* integer, IncomeSource* source, PyObject** keep) {
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(integer, &overflow);
  if (value == -1 && PyErr_Occurred() != nullptr) return false;
  if (overflow == 0) {
    source->kind = IncomeSource::Kind::Integer;
    source->integer = value;
    return true;
  }
  // The plain int's text (a subclass may write itself otherwise); str()
  // refuses one longer than sys.get_int_max_str_digits() with ValueError.
  PyObject* plain = PyNumber_Long(integer);
  if (plain == nullptr) return false;
  PyObject* text = PyObject_Str(plain);
  Py_DECREF(plain);
  if (text == nullptr) return false;
  Py_ssize_t length = 0;
  const char* digits = PyUnicode_AsUTF8AndSize(text, &length);
  if (digits == nullptr) {
    Py_DECREF(text);
    return false;
  }
  *keep = text;
  source->kind = IncomeSource::Kind::Text;
  source->text = {digits, static_cast<std::size_t>(length), TextForm::Utf8};
  return true;
}

bool ReadText(PyObject* text, IncomeSource* source, PyObject** keep) {
  source->kind = IncomeSource::Kind::Text;
#if defined(Py_LIMITED_API)
  // The UTF-8 form, which a str of ASCII holds as it is and any other str
  // keeps once made.
  Py_ssize_t length = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(text, &length);
  if (utf8 != nullptr) {
    source->text = {utf8, static_cast<std::size_t>(length), TextForm::Utf8};
    return true;
  }
  // A lone surrogate has no UTF-8: the code units as they are.
  PyErr_Clear();
  PyObject* units = PyUnicode_AsEncodedString(text, PY_LITTLE_ENDIAN ? "utf-16-le" : "utf-16-be",
                                              "surrogatepass");
  if (units == nullptr) return false;
  *keep = units;
  source->text = {PyBytes_AsString(units), static_cast<std::size_t>(PyBytes_Size(units)) / 2,
                  TextForm::Utf16};
  return true;
#else
  (void)keep;
  const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
  const void* data = PyUnicode_DATA(text);
  switch (PyUnicode_KIND(text)) {
    case PyUnicode_1BYTE_KIND:
      source->text = {data, static_cast<std::size_t>(length), TextForm::Latin1};
      break;
    case PyUnicode_2BYTE_KIND:
      source->text = {data, static_cast<std::size_t>(length), TextForm::Ucs2};
      break;
    default:
      source->text = {data, static_cast<std::size_t>(length), TextForm::Ucs4};
      break;
  }
  return true;
#endif
}

}  // namespace

void SetTypeError(const char* what, Py_ssize_t row, const char* expected, PyObject* object) {
  PyObject* name = PyObject_GetAttrString(reinterpret_cast<PyObject*>(Py_TYPE(object)), "__name__");
  if (name == nullptr) return;
  if (row >= 0) {
    PyErr_Format(PyExc_TypeError, "%s[%zd] must be %s, not %U", what, row, expected, name);
  } else {
    PyErr_Format(PyExc_TypeError, "%s must be %s, not %U", what, expected, name);
  }
  Py_DECREF(name);
}

bool ReadIncomeObject(PyObject* income, Py_ssize_t row, IncomeSource* source, PyObject** keep) {
  *keep = nullptr;
  const char* what = row >= 0 ? "incomes" : "income";
  if (PyUnicode_Check(income)) return ReadText(income, source, keep);
  if (income == Py_None) {
    source->kind = IncomeSource::Kind::None;
    return true;
  }
  if (PyFloat_Check(income)) return ReadFloat(PyFloat_AsDouble(income), source);
  if (PyBool_Check(income)) {
    SetTypeError(what, row, "str, int, float or None", income);
    return false;
  }
  if (PyLong_Check(income)) return ReadInteger(income, source, keep);
  // A NumPy number reads as the Python number of its value.
  if (IsNumpyScalar(income, "integer")) {
    PyObject* integer = PyNumber_Index(income);
    if (integer == nullptr) return false;
    const bool read = ReadInteger(integer, source, keep);
    Py_DECREF(integer);
    return read;
  }
  if (IsNumpyScalar(income, "floating")) {
    const double value = PyFloat_AsDouble(income);
    if (value == -1.0 && PyErr_Occurred() != nullptr) return false;
    return ReadFloat(value, source);
  }
  SetTypeError(what, row, "str, int, float or None", income);
  return false;
}

FilingTypeObject ReadFilingTypeObject(PyObject* filingType, Py_ssize_t row, std::int32_t* number) {
  const char* what = row >= 0 ? "filing_types" : "filing_type";
  const char* expected = "an integer or a filing type name";
  if (PyUnicode_Check(filingType)) {
    Py_ssize_t length = 0;
    const char* name = PyUnicode_AsUTF8AndSize(filingType, &length);
    if (name == nullptr) {
      PyErr_Clear();  // a lone surrogate: no name
      return FilingTypeObject::NoType;
    }
    const std::optional<levorant::brackets::FilingType> type = levorant::brackets::FilingTypeNamed(
        std::string_view(name, static_cast<std::size_t>(length)));
    if (!type) return FilingTypeObject::NoType;
    *number = *type;
    return FilingTypeObject::Named;
  }
  if (row >= 0 && filingType == Py_None) return FilingTypeObject::NoType;
  if (row >= 0 && PyFloat_Check(filingType) && std::isnan(PyFloat_AsDouble(filingType))) {
    return FilingTypeObject::NoType;
  }
  if (PyBool_Check(filingType) || PyFloat_Check(filingType) || !PyIndex_Check(filingType)) {
    SetTypeError(what, row, expected, filingType);
    return FilingTypeObject::Error;
  }
  PyObject* integer = PyNumber_Index(filingType);
  if (integer == nullptr) return FilingTypeObject::Error;
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(integer, &overflow);
  if (value == -1 && PyErr_Occurred() != nullptr) {
    Py_DECREF(integer);
    return FilingTypeObject::Error;
  }
  if (overflow != 0 || value < INT32_MIN || value > INT32_MAX) {
    if (row < 0) {
      PyErr_Format(PyExc_OverflowError, "filing_type %S is outside the 32-bit signed range",
                   integer);
      Py_DECREF(integer);
      return FilingTypeObject::Error;
    }
    Py_DECREF(integer);
    return FilingTypeObject::NoType;
  }
  Py_DECREF(integer);
  *number = static_cast<std::int32_t>(value);
  return FilingTypeObject::Number;
}

}  // namespace levorant_python
