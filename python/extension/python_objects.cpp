// Reads incomes and filing types out of Python objects.
#include "python_objects.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"

namespace levorant_python {
namespace {

// The texts that str() writes for the infinities; neither is a decimal
// number, so each reads as the library reads it.
constexpr LevorantChar InfinityText[] = u"inf";
constexpr LevorantChar MinusInfinityText[] = u"-inf";

TextRef StaticText(const LevorantChar* text, std::size_t length) {
  return {text, length, TextForm::Utf16};
}

// The attribute `name` of the module `module` when that module is imported
// at all (nothing is imported here), as a new reference; else nullptr, with
// no exception set.
PyObject* ImportedAttribute(const char* module, const char* name) {
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* found = modules == nullptr ? nullptr : PyDict_GetItemString(modules, module);
  if (found == nullptr) return nullptr;
  PyObject* attribute = PyObject_GetAttrString(found, name);
  if (attribute == nullptr) PyErr_Clear();
  return attribute;
}

// A NumPy scalar of `kind` ("floating", "integer" or "bool_"), when NumPy
// is imported.
bool IsNumpyScalar(PyObject* object, const char* kind) {
  PyObject* type = ImportedAttribute("numpy", kind);
  if (type == nullptr) return false;
  const int is = PyObject_IsInstance(object, type);
  Py_DECREF(type);
  if (is < 0) {
    PyErr_Clear();
    return false;
  }
  return is == 1;
}

// pandas' missing value, pandas.NA, when pandas is imported.
bool IsPandasNa(PyObject* object) {
  PyObject* na = ImportedAttribute("pandas", "NA");
  if (na == nullptr) return false;
  Py_DECREF(na);  // the module keeps it: only its identity is needed
  return object == na;
}

// A float income: NaN is a row's missing value, and for a single income an
// error (it is no amount, and None says "no income"); an infinity reads as
// the text str() writes for it.
bool ReadFloat(double value, Py_ssize_t row, IncomeSource* source) {
  if (std::isnan(value)) {
    if (row < 0) {
      PyErr_SetString(PyExc_ValueError,
                      "income is NaN, which is no amount (None stands for no income)");
      return false;
    }
    source->kind = IncomeSource::Kind::None;
    return true;
  }
  if (std::isfinite(value)) {
    source->kind = IncomeSource::Kind::Read;
    source->read = value;
  } else {
    source->kind = IncomeSource::Kind::Text;
    source->text = value > 0 ? StaticText(InfinityText, 3) : StaticText(MinusInfinityText, 4);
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
  // The commonest incomes first, by their exact types (no call needed).
  if (PyUnicode_CheckExact(income)) return ReadText(income, source, keep);
  if (PyFloat_CheckExact(income)) return ReadFloat(PyFloat_AsDouble(income), row, source);
  const char* what = row >= 0 ? "incomes" : "income";
  if (PyUnicode_Check(income)) return ReadText(income, source, keep);
  if (income == Py_None) {
    source->kind = IncomeSource::Kind::None;
    return true;
  }
  if (PyFloat_Check(income)) return ReadFloat(PyFloat_AsDouble(income), row, source);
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
    return ReadFloat(value, row, source);
  }
  if (IsPandasNa(income)) {
    source->kind = IncomeSource::Kind::None;
    return true;
  }
  SetTypeError(what, row, "str, int, float or None", income);
  return false;
}

FilingTypeObject ReadFilingTypeObject(PyObject* filingType, const char* what, Py_ssize_t row,
                                      std::int32_t* number) {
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
  if (row >= 0 && (filingType == Py_None || IsPandasNa(filingType))) {
    return FilingTypeObject::NoType;
  }
  if (row >= 0 && PyFloat_Check(filingType) && std::isnan(PyFloat_AsDouble(filingType))) {
    return FilingTypeObject::NoType;
  }
  // NumPy's bool has __index__, but is no more a filing type than True is.
  if (PyBool_Check(filingType) || PyFloat_Check(filingType) || !PyIndex_Check(filingType) ||
      (!PyLong_Check(filingType) && IsNumpyScalar(filingType, "bool_"))) {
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
      PyErr_Format(PyExc_OverflowError, "%s %S is outside the 32-bit signed range", what, integer);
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

namespace {

// The names that a filing type may be given by, for error messages.
std::string FilingTypeNameList() {
  std::string list;
  for (const auto& entry : levorant::brackets::FilingTypeNames) {
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

}  // namespace

bool ReadOneFilingType(PyObject* filingType, const char* what, bool tablesOnly,
                       std::int32_t* type) {
  switch (ReadFilingTypeObject(filingType, what, -1, type)) {
    case FilingTypeObject::Number:
      if (tablesOnly && !levorant::brackets::IsFilingType(*type)) {
        PyErr_Format(PyExc_ValueError, "%s %d is not a filing type (1 to 4)", what,
                     static_cast<int>(*type));
        return false;
      }
      return true;
    case FilingTypeObject::Named:
      return true;
    case FilingTypeObject::NoType:
      PyErr_Format(PyExc_ValueError, "%s %R is not a filing type; the names are: %s", what,
                   filingType, FilingTypeNameList().c_str());
      return false;
    case FilingTypeObject::Error:
      return false;
  }
  return false;
}

}  // namespace levorant_python
