// Estimates whole columns. Each column is read once into what the rows
// need: one value, a buffer read directly without the GIL (NumPy arrays of
// numbers or of str_, array.array), or a tuple of objects, which are read
// with the GIL in blocks of rows that are then estimated without it.
#include "estimate_columns.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"
#include "calculator/default_fp_environment.h"
#include "calculator/estimate.h"
#include "income_text.h"
#include "python_objects.h"

namespace levorant_python {
namespace {

using levorant::brackets::FilingType;
using levorant::calculator::EstimateBits;
using levorant::calculator::FloatOf;

// Rows of objects read per hold of the GIL.
constexpr std::size_t BlockRows = 1024;

enum class Element { Signed, Unsigned, Float32, Float64, Ucs4 };

// One input column.
struct Column {
  enum class Kind { One, Objects, Buffer } kind = Kind::Objects;
  PyObject* objects = nullptr;  // Objects: a tuple, owned
  Py_buffer view{};             // Buffer
  bool hasView = false;
  Element element = Element::Signed;
  Py_ssize_t length = 0;

  Column() = default;
  Column(const Column&) = delete;
  Column& operator=(const Column&) = delete;
  ~Column() {
    Py_XDECREF(objects);
    if (hasView) PyBuffer_Release(&view);
  }

  const char* Item(Py_ssize_t row) const {
    return static_cast<const char*>(view.buf) +
           row * (view.strides ? view.strides[0] : view.itemsize);
  }
};

// The element of a buffer format, if the rows can read it directly: native
// byte order, and one of the integers, float, double, or NumPy's UCS4 text.
std::optional<Element> ElementOf(const Py_buffer& view) {
  const char* format = view.format == nullptr ? "B" : view.format;
  if (*format == '@' || *format == '=' || (*format == '<' && PY_LITTLE_ENDIAN) ||
      (*format == '>' && !PY_LITTLE_ENDIAN)) {
    ++format;
  }
  const bool counted = *format >= '0' && *format <= '9';
  while (*format >= '0' && *format <= '9') ++format;
  if (format[0] == '\0' || format[1] != '\0') return std::nullopt;
  const char code = format[0];
  const Py_ssize_t size = view.itemsize;
  if (code == 'w' && size % 4 == 0) return Element::Ucs4;
  if (counted) return std::nullopt;
  if (std::strchr("bhilqn", code) != nullptr &&
      (size == 1 || size == 2 || size == 4 || size == 8)) {
    return Element::Signed;
  }
  if (std::strchr("BHILQN", code) != nullptr &&
      (size == 1 || size == 2 || size == 4 || size == 8)) {
    return Element::Unsigned;
  }
  if (code == 'f' && size == 4) return Element::Float32;
  if (code == 'd' && size == 8) return Element::Float64;
  return std::nullopt;
}

// Opens `object` as a column; `one` says whether a single value stands for
// every row (filing types). A buffer the rows cannot read directly, or
// one that is not one-dimensional, is read as a sequence of its items.
bool OpenColumn(PyObject* object, const char* name, bool one, Column* column) {
  if (one && (PyUnicode_Check(object) || PyLong_Check(object) ||
              (PyIndex_Check(object) && !PySequence_Check(object)))) {
    column->kind = Column::Kind::One;
    return true;
  }
  if (PyObject_CheckBuffer(object)) {
    if (PyObject_GetBuffer(object, &column->view, PyBUF_STRIDES | PyBUF_FORMAT) == 0) {
      column->hasView = true;
      const std::optional<Element> element = ElementOf(column->view);
      if (column->view.ndim == 1 && element) {
        column->kind = Column::Kind::Buffer;
        column->element = *element;
        column->length = column->view.shape[0];
        return true;
      }
      if (column->view.ndim != 1) {
        PyErr_Format(PyExc_ValueError, "%s must be one-dimensional, not of %d dimensions", name,
                     column->view.ndim);
        return false;
      }
      PyBuffer_Release(&column->view);
      column->hasView = false;
    } else {
      PyErr_Clear();  // a NumPy array of objects has no buffer: its items then
    }
  }
  column->objects = PySequence_Tuple(object);
  if (column->objects == nullptr) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) return false;
    PyErr_Clear();
    if (one) {
      // Neither a column nor a filing type: OneFilingType says so.
      column->kind = Column::Kind::One;
      return true;
    }
    SetTypeError(name, -1, "a sequence or an iterable", object);
    return false;
  }
  column->kind = Column::Kind::Objects;
  column->length = PyTuple_Size(column->objects);
  return true;
}

// A writable float32 output as long as the incomes.
bool OpenOutput(PyObject* object, Py_ssize_t length, Py_buffer* view) {
  if (PyObject_GetBuffer(object, view, PyBUF_WRITABLE | PyBUF_FORMAT | PyBUF_C_CONTIGUOUS) != 0) {
    return false;
  }
  const char* format = view->format == nullptr ? "B" : view->format;
  if (*format == '@' || *format == '=') ++format;
  if (std::strcmp(format, "f") != 0 || view->itemsize != 4 || view->len != 4 * length) {
    PyBuffer_Release(view);
    PyErr_Format(PyExc_ValueError, "an output column must be float32 with %zd rows", length);
    return false;
  }
  return true;
}

// The filing type that a row of a UCS4 text buffer names (NumPy pads the
// text with NULs), or 0.
FilingType NamedInUcs4(const char* item, std::size_t units) {
  std::uint32_t points[32];
  if (units > 32) return 0;  // longer than any name, and no padding of one either
  std::memcpy(points, item, 4 * units);
  while (units > 0 && points[units - 1] == 0) --units;
  char name[32];
  for (std::size_t i = 0; i < units; ++i) {
    if (points[i] == 0 || points[i] >= 0x80) return 0;
    name[i] = static_cast<char>(points[i]);
  }
  return levorant::brackets::FilingTypeNamed(std::string_view(name, units)).value_or(0);
}

// One element of a buffer, which need not be aligned for its type (a
// view of a record array, or a slice of bytes, may hold it anywhere).
template <typename T>
T Load(const char* item) {
  T value;
  std::memcpy(&value, item, sizeof value);
  return value;
}

// A signed or unsigned integer element of 1, 2, 4 or 8 bytes.
long long SignedItem(const char* item, std::size_t size) {
  switch (size) {
    case 1:
      return Load<std::int8_t>(item);
    case 2:
      return Load<std::int16_t>(item);
    case 4:
      return Load<std::int32_t>(item);
    default:
      return Load<std::int64_t>(item);
  }
}

unsigned long long UnsignedItem(const char* item, std::size_t size) {
  switch (size) {
    case 1:
      return Load<std::uint8_t>(item);
    case 2:
      return Load<std::uint16_t>(item);
    case 4:
      return Load<std::uint32_t>(item);
    default:
      return Load<std::uint64_t>(item);
  }
}

FilingType TypeOfNumber(long long number) {
  return number >= levorant::brackets::Single && number <= levorant::brackets::HeadOfHousehold
             ? static_cast<FilingType>(number)
             : 0;
}

// A buffer row's filing type, or 0.
FilingType BufferFilingType(const Column& column, Py_ssize_t row) {
  const char* item = column.Item(row);
  const auto size = static_cast<std::size_t>(column.view.itemsize);
  switch (column.element) {
    case Element::Signed: {
      const long long value = SignedItem(item, size);
      return TypeOfNumber(value);
    }
    case Element::Unsigned: {
      const unsigned long long value = UnsignedItem(item, size);
      return value <= 4 ? TypeOfNumber(static_cast<long long>(value)) : 0;
    }
    case Element::Ucs4:
      return NamedInUcs4(item, size / 4);
    case Element::Float32:
    case Element::Float64:
      break;  // refused when the column was opened
  }
  return 0;
}

constexpr LevorantChar InfinityText[] = u"inf";
constexpr LevorantChar MinusInfinityText[] = u"-inf";
constexpr LevorantChar NanText[] = u"nan";

// What str() writes for a float that is not finite, as the library reads it.
const LevorantChar* NonFiniteText(double value) {
  return std::isnan(value) ? NanText : value > 0 ? InfinityText : MinusInfinityText;
}

// The rows' shared working state while the GIL is released.
struct Rows {
  float* income;
  float* tax;
  float* rate;
  std::vector<LevorantChar> text;  // the library text of the row at hand
  Py_ssize_t nulRow = -1;          // the first row whose text holds a NUL
  bool outOfMemory = false;

  void Write(Py_ssize_t row, const EstimateBits& bits) {
    income[row] = FloatOf(bits.income);
    tax[row] = FloatOf(bits.tax);
    rate[row] = levorant::brackets::BracketRatePercents[bits.bracket];
  }
  void WriteNone(Py_ssize_t row) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    income[row] = tax[row] = rate[row] = nan;
  }
  // Estimates a row of text; false when it stops the rows.
  bool WriteText(Py_ssize_t row, FilingType type, const TextRef& source) {
    try {
      const std::size_t capacity = LibraryTextCapacity(source);
      if (text.size() < capacity) text.resize(capacity);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
      return false;
    }
    if (!WriteLibraryText(source, text.data())) {
      nulRow = row;
      return false;
    }
    Write(row, levorant::calculator::RateIncomeText(type, text.data()));
    return true;
  }
  bool WriteRead(Py_ssize_t row, FilingType type, double read) {
    if (std::isfinite(read)) {
      Write(row, levorant::calculator::RateReadIncome(type, read));
    } else {
      Write(row, levorant::calculator::RateIncomeText(type, NonFiniteText(read)));
    }
    return true;
  }
};

// Estimates a row whose income is in a buffer.
bool EstimateBufferRow(Rows& rows, Py_ssize_t row, FilingType type, const Column& column) {
  const char* item = column.Item(row);
  const auto size = static_cast<std::size_t>(column.view.itemsize);
  switch (column.element) {
    case Element::Float64:
      return rows.WriteRead(row, type, Load<double>(item));
    case Element::Float32:
      // A NumPy float32 reads as the Python float of its value.
      return rows.WriteRead(row, type, static_cast<double>(Load<float>(item)));
    case Element::Signed: {
      const long long value = SignedItem(item, size);
      // The text of an integer reads as the double nearest to it, which the
      // conversion gives in the default environment.
      return rows.WriteRead(row, type, static_cast<double>(value));
    }
    case Element::Unsigned: {
      const unsigned long long value = UnsignedItem(item, size);
      return rows.WriteRead(row, type, static_cast<double>(value));
    }
    case Element::Ucs4: {
      // NumPy pads a text with NULs, which are not part of it (str() of
      // the item has none).
      std::size_t units = size / 4;
      const auto* points = reinterpret_cast<const std::uint32_t*>(item);
      while (units > 0 && points[units - 1] == 0) --units;
      return rows.WriteText(row, type, {item, units, TextForm::Ucs4});
    }
  }
  return true;
}

bool EstimateSourceRow(Rows& rows, Py_ssize_t row, FilingType type, const IncomeSource& source) {
  switch (source.kind) {
    case IncomeSource::Kind::None:
      rows.WriteNone(row);
      return true;
    case IncomeSource::Kind::Read:
      return rows.WriteRead(row, type, source.read);
    case IncomeSource::Kind::Integer:
      return rows.WriteRead(row, type, static_cast<double>(source.integer));
    case IncomeSource::Kind::Text:
      return rows.WriteText(row, type, source.text);
  }
  return true;
}

// The filing type that a single value names for every row, or 0; false
// with an exception set when it is no filing type object.
bool OneFilingType(PyObject* object, FilingType* type) {
  std::int32_t number = 0;
  switch (ReadFilingTypeObject(object, 0, &number)) {
    case FilingTypeObject::Number:
    case FilingTypeObject::Named:
      *type = TypeOfNumber(number);
      return true;
    case FilingTypeObject::NoType:
      *type = 0;
      return true;
    case FilingTypeObject::Error:
      break;
  }
  // The message named row 0: say it is the one value instead.
  PyErr_Clear();
  SetTypeError("filing_types", -1, "an integer, a filing type name or a sequence of them", object);
  return false;
}

}  // namespace

PyObject* EstimateInto(PyObject*, PyObject* const* args, Py_ssize_t count) {
  if (count != 5) {
    PyErr_SetString(PyExc_TypeError, "_estimate_into takes 5 arguments");
    return nullptr;
  }
  Column types;
  Column incomes;
  if (!OpenColumn(args[0], "filing_types", true, &types)) return nullptr;
  if (!OpenColumn(args[1], "incomes", false, &incomes)) return nullptr;
  const Py_ssize_t length = incomes.length;
  FilingType oneType = 0;
  if (types.kind == Column::Kind::One) {
    if (!OneFilingType(args[0], &oneType)) return nullptr;
  } else {
    if (types.length != length) {
      PyErr_Format(PyExc_ValueError,
                   "filing_types and incomes differ in length: %zd filing types, %zd incomes",
                   types.length, length);
      return nullptr;
    }
    if (types.kind == Column::Kind::Buffer &&
        (types.element == Element::Float32 || types.element == Element::Float64)) {
      PyErr_SetString(
          PyExc_TypeError,
          "filing_types must be integers or filing type names, not floating-point numbers");
      return nullptr;
    }
  }
  Py_buffer outputs[3];
  int opened = 0;
  for (; opened < 3; ++opened) {
    if (!OpenOutput(args[2 + opened], length, &outputs[opened])) break;
  }
  if (opened < 3) {
    for (int i = 0; i < opened; ++i) PyBuffer_Release(&outputs[i]);
    return nullptr;
  }
  Rows rows{static_cast<float*>(outputs[0].buf),
            static_cast<float*>(outputs[1].buf),
            static_cast<float*>(outputs[2].buf),
            {},
            -1,
            false};

  const bool objects = types.kind == Column::Kind::Objects || incomes.kind == Column::Kind::Objects;
  const std::size_t block =
      objects ? BlockRows : std::max<std::size_t>(1, static_cast<std::size_t>(length));
  std::vector<FilingType> blockTypes;
  std::vector<IncomeSource> sources;
  std::vector<PyObject*> keeps;
  bool failed = false;
  try {
    if (types.kind == Column::Kind::Objects) blockTypes.resize(block);
    if (incomes.kind == Column::Kind::Objects) {
      sources.resize(block);
      keeps.assign(block, nullptr);
    }
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
    failed = true;
  }

  for (Py_ssize_t start = 0; start < length && !failed;) {
    const Py_ssize_t end = std::min<Py_ssize_t>(length, start + static_cast<Py_ssize_t>(block));
    // The objects of the block's rows, with the GIL.
    Py_ssize_t kept = 0;
    for (Py_ssize_t row = start; row < end && !failed; ++row) {
      const auto k = static_cast<std::size_t>(row - start);
      if (types.kind == Column::Kind::Objects) {
        std::int32_t number = 0;
        switch (ReadFilingTypeObject(PyTuple_GetItem(types.objects, row), row, &number)) {
          case FilingTypeObject::Number:
          case FilingTypeObject::Named:
            blockTypes[k] = TypeOfNumber(number);
            break;
          case FilingTypeObject::NoType:
            blockTypes[k] = 0;
            break;
          case FilingTypeObject::Error:
            failed = true;
            continue;
        }
      }
      if (incomes.kind == Column::Kind::Objects) {
        if (!ReadIncomeObject(PyTuple_GetItem(incomes.objects, row), row, &sources[k], &keeps[k])) {
          failed = true;
          continue;
        }
        kept = static_cast<Py_ssize_t>(k) + 1;
      }
    }
    if (!failed) {
      Py_BEGIN_ALLOW_THREADS;
      {
        const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
        for (Py_ssize_t row = start; row < end; ++row) {
          const auto k = static_cast<std::size_t>(row - start);
          const FilingType type = types.kind == Column::Kind::One ? oneType
                                  : types.kind == Column::Kind::Buffer
                                      ? BufferFilingType(types, row)
                                      : blockTypes[k];
          if (type == 0) {
            rows.WriteNone(row);
            continue;
          }
          const bool going = incomes.kind == Column::Kind::Buffer
                                 ? EstimateBufferRow(rows, row, type, incomes)
                                 : EstimateSourceRow(rows, row, type, sources[k]);
          if (!going) break;
        }
      }
      Py_END_ALLOW_THREADS;
    }
    for (Py_ssize_t k = 0; k < kept; ++k) Py_CLEAR(keeps[static_cast<std::size_t>(k)]);
    if (rows.outOfMemory) {
      PyErr_NoMemory();
      failed = true;
    } else if (rows.nulRow >= 0) {
      PyErr_Format(PyExc_ValueError, "incomes[%zd] contains an embedded null character",
                   rows.nulRow);
      failed = true;
    }
    start = end;
  }
  for (Py_buffer& output : outputs) PyBuffer_Release(&output);
  if (failed) return nullptr;
  Py_RETURN_NONE;
}

}  // namespace levorant_python
