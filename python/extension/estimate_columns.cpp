// Estimates whole columns. Each column is read once into what the rows
// need: one value, a buffer read directly without the GIL (NumPy arrays of
// numbers in either byte order or of str_, array.array), or a sequence of
// objects (read in place, never copied whole), which are read with the GIL
// in stretches, each then estimated without it. What a stretch reads is
// held in the output columns until its rows are estimated. While no other
// Python thread runs, or once taking the GIL back is found not to wait, a
// stretch is a few thousand rows, which stay in the cache. Else taking the
// GIL back waits out the other thread's switch interval, so a stretch is
// as long as the other thread can spare: it holds the GIL for at most
// three quarters of what releasing it then gives that thread (the rows'
// estimate and a switch interval), so that a column of 1 M numbers or
// texts is read in one or two stretches and the other thread keeps more
// than half its pace.
#include "estimate_columns.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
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

// A buffer row's filing type that stops the call: a float that is not a
// whole number (0 is a row without one).
constexpr FilingType RefusedType = -1;

// Rows of objects read at least, between two looks at the clock, per hold
// of the GIL.
constexpr std::size_t ClockRows = 256;

// The rows of the first stretch estimated as soon as they are read, with
// the GIL, to measure what a row costs to estimate (a multiple of
// ClockRows).
constexpr std::size_t MeasuredRows = 1024;

// Rows of objects read per hold of the GIL once taking it back has been
// found not to wait for another thread: a stretch that stays in the cache
// until it is estimated.
constexpr std::size_t QuietStretchRows = 4096;

enum class Element { Signed, Unsigned, Float16, Float32, Float64, Ucs4 };

// How a buffer's elements are read: their kind, and whether their bytes are
// in the other order than the machine's.
struct BufferForm {
  Element element;
  bool swapped;
};

// One input column.
struct Column {
  enum class Kind { One, Objects, Buffer } kind = Kind::Objects;
  // Objects: the sequence, owned, read a row at a time (never copied: a
  // copy would hold the GIL for the whole column at once).
  enum class Sequence { Tuple, List, Other } sequence = Sequence::Tuple;
  PyObject* objects = nullptr;
  Py_buffer view{};  // Buffer
  bool hasView = false;
  BufferForm form{Element::Signed, false};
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

  // The object of a row, with the GIL: borrowed from a tuple or a list, or
  // a new reference from another sequence (`*owned`). nullptr with an
  // exception set, such as for a list that has become shorter since the
  // call began (another thread may change it while the GIL is released).
  PyObject* Object(Py_ssize_t row, const char* name, bool* owned) const {
    *owned = false;
    switch (sequence) {
      case Sequence::Tuple:
        return PyTuple_GetItem(objects, row);
      case Sequence::List: {
        PyObject* item = PyList_GetItem(objects, row);
        if (item == nullptr) {
          PyErr_Format(PyExc_RuntimeError, "%s changed size while it was read", name);
        }
        return item;
      }
      case Sequence::Other:
        *owned = true;
        return PySequence_GetItem(objects, row);
    }
    return nullptr;
  }
};

// The form of a buffer's elements, if the rows can read them directly: an
// integer, a float of 2, 4 or 8 bytes in either byte order, or NumPy's UCS4
// text in the machine's.
std::optional<BufferForm> FormOf(const Py_buffer& view) {
  const char* format = view.format == nullptr ? "B" : view.format;
  bool swapped = false;
  switch (*format) {
    case '@':
    case '=':
      ++format;
      break;
    case '<':
      swapped = !PY_LITTLE_ENDIAN;
      ++format;
      break;
    case '>':
    case '!':
      swapped = PY_LITTLE_ENDIAN;
      ++format;
      break;
    default:
      break;
  }
  const bool counted = *format >= '0' && *format <= '9';
  while (*format >= '0' && *format <= '9') ++format;
  if (format[0] == '\0' || format[1] != '\0') return std::nullopt;
  const char code = format[0];
  const Py_ssize_t size = view.itemsize;
  if (code == 'w' && size % 4 == 0 && !swapped) return BufferForm{Element::Ucs4, false};
  if (counted) return std::nullopt;
  const bool integerSize = size == 1 || size == 2 || size == 4 || size == 8;
  if (std::strchr("bhilqn", code) != nullptr && integerSize) {
    return BufferForm{Element::Signed, swapped && size > 1};
  }
  if (std::strchr("BHILQN", code) != nullptr && integerSize) {
    return BufferForm{Element::Unsigned, swapped && size > 1};
  }
  if (code == 'e' && size == 2) return BufferForm{Element::Float16, swapped};
  if (code == 'f' && size == 4) return BufferForm{Element::Float32, swapped};
  if (code == 'd' && size == 8) return BufferForm{Element::Float64, swapped};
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
      const std::optional<BufferForm> form = FormOf(column->view);
      if (column->view.ndim == 1 && form) {
        column->kind = Column::Kind::Buffer;
        column->form = *form;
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
  column->kind = Column::Kind::Objects;
  if (PyTuple_Check(object) || PyList_Check(object) ||
      (PySequence_Check(object) && !PyUnicode_Check(object))) {
    // A sequence: read in place, a row at a time.
    const Py_ssize_t length = PyObject_Length(object);
    if (length >= 0) {
      Py_INCREF(object);
      column->objects = object;
      column->sequence = PyTuple_Check(object)  ? Column::Sequence::Tuple
                         : PyList_Check(object) ? Column::Sequence::List
                                                : Column::Sequence::Other;
      column->length = length;
      return true;
    }
    PyErr_Clear();  // no length after all: its items, once, as an iterable's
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
  column->sequence = Column::Sequence::Tuple;
  column->length = PyTuple_Size(column->objects);
  return true;
}

// The rows that are missing: a one-dimensional buffer of one byte a row
// (NumPy's bool), true where a row has no value, as long as the incomes.
bool OpenMissing(PyObject* object, Py_ssize_t length, Column* column) {
  if (PyObject_GetBuffer(object, &column->view, PyBUF_STRIDES | PyBUF_FORMAT) != 0) return false;
  column->hasView = true;
  const char* format = column->view.format == nullptr ? "B" : column->view.format;
  if (*format == '@' || *format == '=' || *format == '<' || *format == '>' || *format == '!') {
    ++format;
  }
  if (column->view.ndim != 1 || column->view.itemsize != 1 ||
      std::strchr("?bB", *format) == nullptr || format[0] == '\0' || format[1] != '\0' ||
      column->view.shape[0] != length) {
    PyErr_Format(PyExc_ValueError, "the rows' missing mask must be bool with %zd rows", length);
    return false;
  }
  column->kind = Column::Kind::Buffer;
  column->length = length;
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

// One element of a buffer, which need not be aligned for its type (a
// view of a record array, or a slice of bytes, may hold it anywhere), with
// its bytes in the machine's order.
template <typename T>
T Load(const char* item, bool swapped) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, item, sizeof bytes);
  if (swapped) std::reverse(bytes, bytes + sizeof bytes);
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// The code point at `index` of a UCS4 item.
std::uint32_t PointAt(const char* item, std::size_t index) {
  return Load<std::uint32_t>(item + 4 * index, false);
}

// The length of a UCS4 item of `units` code points without the NULs that
// NumPy pads it with (str() of the item has none).
std::size_t Ucs4Length(const char* item, std::size_t units) {
  while (units > 0 && PointAt(item, units - 1) == 0) --units;
  return units;
}

// The filing type that a row of a UCS4 text buffer names, or 0.
FilingType NamedInUcs4(const char* item, std::size_t units) {
  units = Ucs4Length(item, units);
  char name[32];
  if (units > sizeof name) return 0;  // longer than any name
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t point = PointAt(item, i);
    if (point == 0 || point >= 0x80) return 0;
    name[i] = static_cast<char>(point);
  }
  return levorant::brackets::FilingTypeNamed(std::string_view(name, units)).value_or(0);
}

// A signed or unsigned integer element of 1, 2, 4 or 8 bytes.
long long SignedItem(const char* item, std::size_t size, bool swapped) {
  switch (size) {
    case 1:
      return Load<std::int8_t>(item, false);
    case 2:
      return Load<std::int16_t>(item, swapped);
    case 4:
      return Load<std::int32_t>(item, swapped);
    default:
      return Load<std::int64_t>(item, swapped);
  }
}

unsigned long long UnsignedItem(const char* item, std::size_t size, bool swapped) {
  switch (size) {
    case 1:
      return Load<std::uint8_t>(item, false);
    case 2:
      return Load<std::uint16_t>(item, swapped);
    case 4:
      return Load<std::uint32_t>(item, swapped);
    default:
      return Load<std::uint64_t>(item, swapped);
  }
}

// The value of an IEEE binary16 number, exactly, as a double.
double HalfValue(std::uint16_t bits) {
  const bool negative = (bits & 0x8000U) != 0;
  const unsigned exponent = (bits >> 10) & 0x1FU;
  const unsigned fraction = bits & 0x3FFU;
  double value;
  if (exponent == 0) {
    value = static_cast<double>(fraction) * 0x1p-24;  // zero or subnormal: exact
  } else if (exponent == 0x1F) {
    value = fraction == 0 ? std::numeric_limits<double>::infinity()
                          : std::numeric_limits<double>::quiet_NaN();
  } else {
    const std::uint64_t doubleBits = (static_cast<std::uint64_t>(exponent - 15 + 1023) << 52) |
                                     (static_cast<std::uint64_t>(fraction) << 42);
    std::memcpy(&value, &doubleBits, sizeof value);
  }
  return negative ? -value : value;
}

// A float element of a buffer as a double (exactly).
double FloatItem(const Column& column, const char* item) {
  switch (column.form.element) {
    case Element::Float16:
      return HalfValue(Load<std::uint16_t>(item, column.form.swapped));
    case Element::Float32:
      return static_cast<double>(Load<float>(item, column.form.swapped));
    default:
      return Load<double>(item, column.form.swapped);
  }
}

FilingType TypeOfNumber(long long number) {
  return number >= levorant::brackets::Single && number <= levorant::brackets::HeadOfHousehold
             ? static_cast<FilingType>(number)
             : 0;
}

// A buffer row's filing type, 0, or RefusedType.
FilingType BufferFilingType(const Column& column, Py_ssize_t row) {
  const char* item = column.Item(row);
  const auto size = static_cast<std::size_t>(column.view.itemsize);
  switch (column.form.element) {
    case Element::Signed:
      return TypeOfNumber(SignedItem(item, size, column.form.swapped));
    case Element::Unsigned: {
      const unsigned long long value = UnsignedItem(item, size, column.form.swapped);
      return value <= 4 ? TypeOfNumber(static_cast<long long>(value)) : 0;
    }
    case Element::Ucs4:
      return NamedInUcs4(item, size / 4);
    case Element::Float16:
    case Element::Float32:
    case Element::Float64: {
      // As read_csv makes of whole numbers with a blank among them: NaN is
      // a row without a filing type, any other float must be whole.
      const double value = FloatItem(column, item);
      if (std::isnan(value)) return 0;
      if (!std::isfinite(value) || std::floor(value) != value) return RefusedType;
      return value >= 1 && value <= 4 ? static_cast<FilingType>(value) : 0;
    }
  }
  return 0;
}

constexpr LevorantChar InfinityText[] = u"inf";
constexpr LevorantChar MinusInfinityText[] = u"-inf";

// The rows' shared working state while the GIL is released.
struct Rows {
  float* income;
  float* tax;
  float* rate;
  std::vector<LevorantChar> text;  // the library text of the row at hand
  Py_ssize_t nulRow = -1;          // the first row whose text holds a NUL
  Py_ssize_t refusedTypeRow = -1;  // the first row of a filing type that is refused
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
  // A number: NaN is a missing income; an infinity reads as the text str()
  // writes for it.
  void WriteRead(Py_ssize_t row, FilingType type, double read) {
    if (std::isfinite(read)) {
      Write(row, levorant::calculator::RateReadIncome(type, read));
    } else if (std::isnan(read)) {
      WriteNone(row);
    } else {
      Write(row, levorant::calculator::RateIncomeText(type,
                                                      read > 0 ? InfinityText : MinusInfinityText));
    }
  }
};

// Estimates a row whose income is in a buffer.
bool EstimateBufferRow(Rows& rows, Py_ssize_t row, FilingType type, const Column& column) {
  const char* item = column.Item(row);
  const auto size = static_cast<std::size_t>(column.view.itemsize);
  switch (column.form.element) {
    case Element::Float16:
    case Element::Float32:
    case Element::Float64:
      // A NumPy float reads as the Python float of its value.
      rows.WriteRead(row, type, FloatItem(column, item));
      return true;
    case Element::Signed:
      // The text of an integer reads as the double nearest to it, which the
      // conversion gives in the default environment.
      rows.WriteRead(row, type, static_cast<double>(SignedItem(item, size, column.form.swapped)));
      return true;
    case Element::Unsigned:
      rows.WriteRead(row, type, static_cast<double>(UnsignedItem(item, size, column.form.swapped)));
      return true;
    case Element::Ucs4:
      return rows.WriteText(row, type, {item, Ucs4Length(item, size / 4), TextForm::Ucs4});
  }
  return true;
}

// The filing type that a single value names for every row, by estimate's
// rules; false with an exception set when it names none.
bool OneFilingType(PyObject* object, FilingType* type) {
  std::int32_t number = 0;
  if (ReadOneFilingType(object, "filing_types", true, &number)) {
    *type = number;
    return true;
  }
  if (PyErr_ExceptionMatches(PyExc_TypeError)) {
    // Neither one filing type nor a column: say both.
    PyErr_Clear();
    SetTypeError("filing_types", -1, "an integer, a filing type name or a sequence of them",
                 object);
  }
  return false;
}

// The interpreter's switch interval (sys.getswitchinterval()): how long a
// thread that waits for the GIL lets its holder keep it.
std::chrono::steady_clock::duration SwitchInterval() {
  double seconds = 0.005;                                // CPython's default
  PyObject* get = PySys_GetObject("getswitchinterval");  // borrowed
  PyObject* value = get == nullptr ? nullptr : PyObject_CallNoArgs(get);
  if (value != nullptr) {
    const double read = PyFloat_AsDouble(value);
    Py_DECREF(value);
    if (read > 0 && read < 1) seconds = read;
  }
  PyErr_Clear();
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(seconds));
}

// Whether Python threads other than this one run (threading.active_count()
// is more than 1), which may then wait for the GIL; false when threading
// has not been imported. A thread that a C library started, and that has
// never asked threading about itself, is not counted: a call beside it
// finds it out at its first stretch.
bool OtherThreadsRun() {
  PyObject* modules = PyImport_GetModuleDict();  // borrowed
  PyObject* threading = modules == nullptr ? nullptr : PyDict_GetItemString(modules, "threading");
  if (threading == nullptr) return false;
  PyObject* function = PyObject_GetAttrString(threading, "active_count");
  PyObject* count = function == nullptr ? nullptr : PyObject_CallNoArgs(function);
  Py_XDECREF(function);
  const long threads = count == nullptr ? 2 : PyLong_AsLong(count);
  Py_XDECREF(count);
  PyErr_Clear();
  return threads != 1;
}

// How long a stretch of `rows` rows may hold the GIL reading them, while
// another thread may wait for it. Releasing the GIL for the rows' estimate
// and taking it back gives that thread the estimate's time and a switch
// interval (taking the GIL back waits that long): a stretch holds it for
// three quarters of that at most, so that the other thread keeps 4/7 of
// its pace or more, and for two switch intervals at most, so that it never
// waits long. `rowNanoseconds` is what a row has been measured to take to
// estimate (negative: not yet, and then only the interval counts).
std::chrono::steady_clock::duration StretchHold(std::chrono::steady_clock::duration interval,
                                                double rowNanoseconds, std::size_t rows) {
  const std::chrono::duration<double, std::nano> estimate(std::max(rowNanoseconds, 0.0) *
                                                          static_cast<double>(rows));
  const auto hold =
      std::chrono::duration_cast<std::chrono::steady_clock::duration>((interval + estimate) * 0.75);
  return std::min(hold, 2 * interval);
}

// The rows of a stretch as they were read from their objects with the GIL,
// held until they are estimated in the output columns themselves (12 bytes
// a row, which the row's estimate then overwrites): a stretch takes no
// memory besides, so it may be as long as holding the GIL allows. A row's
// 64 bits of value (a double's bits, an integer, a text's address) are in
// its income and tax elements, and in its rate element a tag: the filing
// type read from an object (3 bits), the kind of income (2), a text's form
// (3) and its length (24; a longer text's is in `longTextLengths`).
struct ReadRow {
  FilingType type;
  IncomeSource source;
};

class ReadRows {
 public:
  explicit ReadRows(const Rows& rows) : income(rows.income), tax(rows.tax), rate(rows.rate) {}

  // Holds what was read of `row` (`keep`, if not nullptr, is a new
  // reference that keeps its text alive until Release); false when there
  // is no memory (`keep` is then released).
  bool Store(Py_ssize_t row, FilingType type, const IncomeSource& source, PyObject* keep) {
    std::uint64_t value = 0;
    std::uint32_t length = 0;
    try {
      if (keep != nullptr) keeps.push_back(keep);
      keep = nullptr;
      switch (source.kind) {
        case IncomeSource::Kind::None:
          break;
        case IncomeSource::Kind::Read:
          std::memcpy(&value, &source.read, sizeof value);
          break;
        case IncomeSource::Kind::Integer:
          value = static_cast<std::uint64_t>(source.integer);
          break;
        case IncomeSource::Kind::Text:
          static_assert(sizeof source.text.data <= sizeof value, "an address fits in 64 bits");
          std::memcpy(&value, &source.text.data, sizeof source.text.data);
          if (source.text.length < LongText) {
            length = static_cast<std::uint32_t>(source.text.length);
          } else {
            length = LongText;
            longTextLengths.emplace_back(row, source.text.length);
          }
          break;
      }
    } catch (const std::bad_alloc&) {
      Py_XDECREF(keep);
      return false;
    }
    const auto low = static_cast<std::uint32_t>(value);
    const auto high = static_cast<std::uint32_t>(value >> 32);
    const std::uint32_t tag = static_cast<std::uint32_t>(type) |
                              static_cast<std::uint32_t>(source.kind) << 3 |
                              static_cast<std::uint32_t>(source.text.form) << 5 | length << 8;
    std::memcpy(income + row, &low, sizeof low);
    std::memcpy(tax + row, &high, sizeof high);
    std::memcpy(rate + row, &tag, sizeof tag);
    return true;
  }

  // What Store held of `row`; `longTexts` is where the search for a long
  // text's length has got to in this stretch.
  ReadRow Load(Py_ssize_t row, std::size_t* longTexts) const {
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    std::uint32_t tag = 0;
    std::memcpy(&low, income + row, sizeof low);
    std::memcpy(&high, tax + row, sizeof high);
    std::memcpy(&tag, rate + row, sizeof tag);
    const std::uint64_t value = static_cast<std::uint64_t>(high) << 32 | low;
    ReadRow read{static_cast<FilingType>(tag & 7U), IncomeSource{}};
    IncomeSource& source = read.source;
    source.kind = static_cast<IncomeSource::Kind>((tag >> 3) & 3U);
    switch (source.kind) {
      case IncomeSource::Kind::None:
        break;
      case IncomeSource::Kind::Read:
        std::memcpy(&source.read, &value, sizeof value);
        break;
      case IncomeSource::Kind::Integer:
        source.integer = static_cast<long long>(value);
        break;
      case IncomeSource::Kind::Text: {
        std::size_t length = tag >> 8;
        if (length == LongText) {
          while (longTextLengths[*longTexts].first < row) ++*longTexts;
          length = longTextLengths[*longTexts].second;
        }
        source.text.length = length;
        source.text.form = static_cast<TextForm>((tag >> 5) & 7U);
        std::memcpy(&source.text.data, &value, sizeof source.text.data);
        break;
      }
    }
    return read;
  }

  // Releases what keeps the stretch's texts alive, with the GIL.
  void Release() {
    for (PyObject* keep : keeps) Py_DECREF(keep);
    keeps.clear();
    longTextLengths.clear();
  }

 private:
  static constexpr std::uint32_t LongText = (1U << 24) - 1;

  float* income;
  float* tax;
  float* rate;
  std::vector<PyObject*> keeps;  // new references, released after the stretch
  // The lengths of the texts of LongText elements or more, by row.
  std::vector<std::pair<Py_ssize_t, std::size_t>> longTextLengths;
};

// Estimates a row whose income was read from its object.
bool EstimateObjectRow(Rows& rows, Py_ssize_t row, FilingType type, const IncomeSource& income) {
  switch (income.kind) {
    case IncomeSource::Kind::None:
      rows.WriteNone(row);
      return true;
    case IncomeSource::Kind::Read:
      rows.WriteRead(row, type, income.read);
      return true;
    case IncomeSource::Kind::Integer:
      rows.WriteRead(row, type, static_cast<double>(income.integer));
      return true;
    case IncomeSource::Kind::Text:
      return rows.WriteText(row, type, income.text);
  }
  return true;
}

}  // namespace

PyObject* EstimateInto(PyObject*, PyObject* const* args, Py_ssize_t count) {
  if (count != 5 && count != 6) {
    PyErr_SetString(PyExc_TypeError, "_estimate_into takes 5 or 6 arguments");
    return nullptr;
  }
  Column types;
  Column incomes;
  Column missing;
  if (!OpenColumn(args[0], "filing_types", true, &types)) return nullptr;
  if (!OpenColumn(args[1], "incomes", false, &incomes)) return nullptr;
  const Py_ssize_t length = incomes.length;
  FilingType oneType = 0;
  if (types.kind == Column::Kind::One) {
    if (!OneFilingType(args[0], &oneType)) return nullptr;
  } else if (types.length != length) {
    PyErr_Format(PyExc_ValueError,
                 "filing_types and incomes differ in length: %zd filing types, %zd incomes",
                 types.length, length);
    return nullptr;
  }
  const bool hasMissing = count == 6 && args[5] != Py_None;
  if (hasMissing && !OpenMissing(args[5], length, &missing)) return nullptr;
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
            -1,
            false};

  const bool typeObjects = types.kind == Column::Kind::Objects;
  const bool incomeObjects = incomes.kind == Column::Kind::Objects;
  const auto isMissing = [&](Py_ssize_t row) { return hasMissing && *missing.Item(row) != 0; };
  const std::chrono::steady_clock::duration interval =
      typeObjects || incomeObjects ? SwitchInterval() : std::chrono::steady_clock::duration{};
  ReadRows objects(rows);
  bool failed = false;
  // What the stretches so far have found: whether taking the GIL back
  // waited for another thread, and how long a row takes to estimate
  // (negative: not measured yet).
  bool contended = false;
  double rowNanoseconds = -1;
  // Stretches short enough to stay in the cache while no other thread can
  // wait for the GIL, or once taking it back has been found not to wait;
  // else as long as StretchHold lets them be.
  bool quiet = (typeObjects || incomeObjects) && !OtherThreadsRun();

  for (Py_ssize_t start = 0; start < length && !failed;) {
    // The rows of the stretch estimated so far, and where the search for a
    // long text's length has got to.
    Py_ssize_t estimatedTo = start;
    std::size_t longTexts = 0;
    // Estimates the stretch's rows up to `to`; false when a row stops them.
    const auto estimateRows = [&](Py_ssize_t to) {
      const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
      for (Py_ssize_t row = estimatedTo; row < to; ++row) {
        if (isMissing(row)) {
          rows.WriteNone(row);
          continue;
        }
        // What was read of the row's objects, before its estimate
        // overwrites it.
        const ReadRow read =
            typeObjects || incomeObjects ? objects.Load(row, &longTexts) : ReadRow{};
        const FilingType type = types.kind == Column::Kind::One      ? oneType
                                : types.kind == Column::Kind::Buffer ? BufferFilingType(types, row)
                                                                     : read.type;
        if (type == RefusedType) {
          rows.refusedTypeRow = row;
          return false;
        }
        if (type == 0) {
          rows.WriteNone(row);
          continue;
        }
        const bool going = incomes.kind == Column::Kind::Buffer
                               ? EstimateBufferRow(rows, row, type, incomes)
                               : EstimateObjectRow(rows, row, type, read.source);
        if (!going) return false;
      }
      estimatedTo = to;
      return true;
    };
    // The objects of a stretch of rows, with the GIL (see StretchHold); a
    // column without objects is one stretch.
    Py_ssize_t end = length;
    bool stopped = false;  // a row of the measured ones stopped the rows
    const auto stretchStart = std::chrono::steady_clock::now();
    if (typeObjects || incomeObjects) {
      Py_ssize_t row = start;
      for (; row < length && !failed; ++row) {
        const auto k = static_cast<std::size_t>(row - start);
        if (k > 0 && k % ClockRows == 0) {
          if (k == MeasuredRows && rowNanoseconds < 0) {
            // The first rows estimated at once, to learn what a row costs.
            const auto measureStart = std::chrono::steady_clock::now();
            stopped = !estimateRows(row);
            rowNanoseconds = std::chrono::duration<double, std::nano>(
                                 std::chrono::steady_clock::now() - measureStart)
                                 .count() /
                             static_cast<double>(k);
            if (stopped) break;
          }
          if (quiet ? k >= QuietStretchRows
                    : std::chrono::steady_clock::now() - stretchStart >=
                          StretchHold(interval, rowNanoseconds, k)) {
            break;
          }
        }
        // Nothing under the mask is read.
        if (isMissing(row)) continue;
        FilingType type = 0;
        if (typeObjects) {
          bool owned = false;
          PyObject* item = types.Object(row, "filing_types", &owned);
          if (item == nullptr) {
            failed = true;
            continue;
          }
          std::int32_t number = 0;
          const FilingTypeObject read = ReadFilingTypeObject(item, "filing_types", row, &number);
          if (owned) Py_DECREF(item);
          switch (read) {
            case FilingTypeObject::Number:
            case FilingTypeObject::Named:
              type = TypeOfNumber(number);
              break;
            case FilingTypeObject::NoType:
              break;
            case FilingTypeObject::Error:
              failed = true;
              continue;
          }
        }
        IncomeSource source{};
        PyObject* keep = nullptr;
        if (incomeObjects) {
          bool owned = false;
          PyObject* item = incomes.Object(row, "incomes", &owned);
          if (item == nullptr) {
            failed = true;
            continue;
          }
          if (!ReadIncomeObject(item, row, &source, &keep)) {
            if (owned) Py_DECREF(item);
            failed = true;
            continue;
          }
          // A text read in place must outlive the stretch: the object is
          // kept unless a tuple, which this call holds, keeps it already.
          if (keep == nullptr && source.kind == IncomeSource::Kind::Text &&
              incomes.sequence != Column::Sequence::Tuple) {
            if (!owned) Py_INCREF(item);
            keep = item;
          } else if (owned) {
            Py_DECREF(item);
          }
        }
        if (!objects.Store(row, type, source, keep)) {
          PyErr_NoMemory();
          failed = true;
        }
      }
      end = row;
    }
    if (!failed && !stopped) {
      // The stretch estimated without the GIL, but for the last one of a
      // call that another thread waits for, when it is short: taking the
      // GIL back to return would cost a switch interval, more than the
      // rows hold it.
      const auto held = std::chrono::steady_clock::now() - stretchStart;
      const double estimateNanoseconds =
          std::max(rowNanoseconds, 0.0) * static_cast<double>(end - estimatedTo);
      if (contended && end == length &&
          std::chrono::duration<double, std::nano>(held).count() + estimateNanoseconds <
              std::chrono::duration<double, std::nano>(interval / 2).count()) {
        estimateRows(end);
      } else {
        const Py_ssize_t first = estimatedTo;
        std::chrono::steady_clock::time_point estimateStart;
        std::chrono::steady_clock::time_point estimated;
        Py_BEGIN_ALLOW_THREADS;
        estimateStart = std::chrono::steady_clock::now();
        estimateRows(end);
        estimated = std::chrono::steady_clock::now();
        Py_END_ALLOW_THREADS;
        contended = std::chrono::steady_clock::now() - estimated >= interval / 8;
        quiet = !contended;
        if (estimatedTo - first >= static_cast<Py_ssize_t>(MeasuredRows)) {
          rowNanoseconds =
              std::chrono::duration<double, std::nano>(estimated - estimateStart).count() /
              static_cast<double>(estimatedTo - first);
        }
      }
    }
    objects.Release();
    if (rows.outOfMemory) {
      PyErr_NoMemory();
      failed = true;
    } else if (rows.nulRow >= 0) {
      PyErr_Format(PyExc_ValueError, "incomes[%zd] contains an embedded null character",
                   rows.nulRow);
      failed = true;
    } else if (rows.refusedTypeRow >= 0) {
      PyErr_Format(PyExc_TypeError,
                   "filing_types[%zd] is not a whole number: a column of floating-point filing "
                   "types may hold only whole numbers and NaN (no filing type)",
                   rows.refusedTypeRow);
      failed = true;
    }
    start = end;
  }
  for (Py_buffer& output : outputs) PyBuffer_Release(&output);
  if (failed) return nullptr;
  Py_RETURN_NONE;
}

}  // namespace levorant_python
