// The levorant._levorant extension module: the library's calculation, built
// from its sources, called through the CPython C API.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <vector>

#include "brackets/find_bracket_rate.h"
#include "calculator/default_fp_environment.h"
#include "calculator/estimate.h"
#include "calculator/result_sentence.h"
#include "estimate_columns.h"
#include "income_text.h"
#include "levorant.h"
#include "python_api.h"
#include "python_objects.h"

namespace levorant_python {
namespace {

using levorant::calculator::EstimateBits;

// A sentence of the library as a str: ASCII, the sentences all are, the
// fast way; anything else decoded as UTF-16.
PyObject* SentenceObject(const LevorantChar* sentence) {
  // The loop below has no bound of its own: a sentence with its terminator must fit in
  // LEVORANT_RESULT_CAPACITY units. The copy gets no terminator, because its length is passed
  // along.
  char ascii[LEVORANT_RESULT_CAPACITY];
  std::size_t length = 0;
  bool isAscii = true;
  for (; sentence[length] != 0; ++length) {
    // The loop goes on after a unit outside ASCII, since the decoder needs the full length; the
    // narrowed bytes are then left unused.
    if (sentence[length] >= 0x80) isAscii = false;
    ascii[length] = static_cast<char>(sentence[length]);
  }
  if (isAscii) return PyUnicode_FromStringAndSize(ascii, static_cast<Py_ssize_t>(length));
  int order = 0;  // the machine's
  return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(sentence),
                               static_cast<Py_ssize_t>(2 * length), "surrogatepass", &order);
}

// An income's text in the library's form: in place for a short one, on the
// heap for a long one.
class LibraryText {
 public:
  // False with an exception set: a NUL in the text, or no memory.
  bool Make(const TextRef& text) {
    // The capacity counts the terminator and the worst case of the form: 255 Latin-1 characters
    // need 256 units and stay in `small_`, 256 need 257 and go to the heap. UCS-4 text counts
    // double, so it moves there from 128 code points.
    const std::size_t capacity = LibraryTextCapacity(text);
    LevorantChar* out = small_;
    if (capacity > sizeof small_ / sizeof small_[0]) {
      try {
        large_.resize(capacity);
      } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
      }
      out = large_.data();
    }
    // A NUL is reported only after the whole text is written, and `units_` is then left as it was.
    if (!WriteLibraryText(text, out)) {
      PyErr_SetString(PyExc_ValueError, "income contains an embedded null character");
      return false;
    }
    units_ = out;
    return true;
  }
  // Valid once Make has returned true, and only while this object lives: the pointer leads into
  // its own storage, so a copy would still point at the buffer of the original.
  const LevorantChar* Units() const { return units_; }

 private:
  LevorantChar small_[256];
  std::vector<LevorantChar> large_;
  const LevorantChar* units_ = nullptr;
};

// Holds a reference for the length of a call.
struct Kept {
  // Stays null when the income needed no new object, and the destructor then does nothing. Copying
  // is deleted because two owners would release one reference twice.
  PyObject* object = nullptr;
  Kept() = default;
  Kept(const Kept&) = delete;
  Kept& operator=(const Kept&) = delete;
  ~Kept() { Py_XDECREF(object); }
};

// METH_FASTCALL hands over a bare array and its length, so this must pass before args[0] or
// args[1] is read.
bool CheckArgumentCount(const char* name, Py_ssize_t count) {
  if (count == 2) return true;
  PyErr_Format(PyExc_TypeError, "%s() takes 2 arguments (filing_type, income), %zd given", name,
               count);
  return false;
}

PyObject* TaxCalculatorFunction(PyObject*, PyObject* const* args, Py_ssize_t count) {
  if (!CheckArgumentCount("tax_calculator", count)) return nullptr;
  std::int32_t type = 0;
  // With `false`, a number such as 7 is let through, to be answered by a sentence rather than an
  // exception.
  if (!ReadOneFilingType(args[0], "filing_type", false, &type)) return nullptr;
  if (args[1] == Py_None) return SentenceObject(TaxCalculator(type, nullptr));
  IncomeSource source{};
  Kept kept;
  // Row -1 means a single income: messages carry no index and a float NaN raises ValueError.
  // `kept` outlives every use of `source.text`, which may point into the object it holds.
  if (!ReadIncomeObject(args[1], -1, &source, &kept.object)) return nullptr;
  // None was answered above; this catches pandas.NA.
  if (source.kind == IncomeSource::Kind::None) return SentenceObject(TaxCalculator(type, nullptr));
  // Not only a str arrives here: a float infinity comes as "inf" or "-inf", and an int beyond 64
  // bits as its digits.
  if (source.kind == IncomeSource::Kind::Text) {
    LibraryText text;
    if (!text.Make(source.text)) return nullptr;
    return SentenceObject(TaxCalculator(type, text.Units()));
  }
  if (!levorant::brackets::IsFilingType(type)) return SentenceObject(TaxCalculator(type, u""));
  // A number: the value its text reads as, rated and written as the export
  // writes its sentence.
  LevorantChar sentence[LEVORANT_RESULT_CAPACITY];
  {
    // Covers the integer's rounding to double as well as the rating, and ends before any Python
    // object is made.
    const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
    const double read = source.kind == IncomeSource::Kind::Integer
                            ? static_cast<double>(source.integer)
                            : source.read;
    const EstimateBits bits = levorant::calculator::RateReadIncome(type, read);
    levorant::calculator::WriteEstimateSentence(sentence, bits.income, bits.tax, bits.bracket);
  }
  return SentenceObject(sentence);
}

PyObject* EstimateFunction(PyObject*, PyObject* const* args, Py_ssize_t count) {
  if (!CheckArgumentCount("estimate", count)) return nullptr;
  std::int32_t type = 0;
  // With `true`, a number other than 1 to 4 raises ValueError, so each case below has a type with
  // a tax table. The type is checked before the income, even when that is None.
  if (!ReadOneFilingType(args[0], "filing_type", true, &type)) return nullptr;
  IncomeSource source{};
  Kept kept;
  if (!ReadIncomeObject(args[1], -1, &source, &kept.object)) return nullptr;
  levorant::calculator::Estimate estimate{};
  switch (source.kind) {
    case IncomeSource::Kind::None: {
      const float nan = std::numeric_limits<float>::quiet_NaN();
      estimate = {nan, nan, nan, 0};  // no income: no numbers (the bracket is not read)
      break;
    }
    case IncomeSource::Kind::Text: {
      LibraryText text;
      if (!text.Make(source.text)) return nullptr;
      estimate = levorant::calculator::ComputeEstimate(type, text.Units());
      break;
    }
    case IncomeSource::Kind::Read:
      estimate = levorant::calculator::ComputeReadEstimate(type, source.read);
      break;
    case IncomeSource::Kind::Integer: {
      double read;
      {
        // The nearest double, as the integer's text reads.
        const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
        // Above 2^53 not every integer has a double: 9007199254740993 becomes 9007199254740992.
        read = static_cast<double>(source.integer);
      }
      estimate = levorant::calculator::ComputeReadEstimate(type, read);
      break;
    }
  }
  // Widening a float to double is exact, so Python sees the float's own value: a float nearest 0.1
  // shows as 0.10000000149011612. The bracket is not passed on.
  return Py_BuildValue("(ddd)", static_cast<double>(estimate.income),
                       static_cast<double>(estimate.tax),
                       static_cast<double>(estimate.rate_percent));
}

// The functions take an array and a count, unlike PyCFunction, so the flag on each entry must
// match its real signature; the cast through `void (*)()` hides a mismatch from the compiler.
// Python takes the text signature from the docstring up to the "--" line, so that layout has to
// stay. The null entry ends the table.
PyMethodDef Methods[] = {
    {"tax_calculator",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(TaxCalculatorFunction)),
     METH_FASTCALL,
     "tax_calculator(filing_type, income, /)\n--\n\n"
     "Returns the sentence that estimates the tax on one yearly income.\n\n"
     "filing_type is a FilingType, an integer (no bool, Python's or NumPy's) or a\n"
     "name in any ASCII case: 'single', 'joint', 'married-jointly', 'separate',\n"
     "'married-separately', 'head', 'head-of-household', or '1' to '4'. A number\n"
     "other than 1 to 4 gets the sentence that says it is no filing type.\n"
     "income is a str, the text as typed (the longest decimal number at its\n"
     "start; no number reads as 0); an int or a float, read as the text str()\n"
     "writes for it; a NumPy number, read as the Python number of its value; or\n"
     "None (or pandas.NA) for no income.\n\n"
     "Raises ValueError for a name that is no filing type, an income holding a\n"
     "NUL character, or a float NaN income (pass None for no income); TypeError\n"
     "for a bool or any other object; OverflowError for a filing type outside\n"
     "the 32-bit signed range."},
    {"_estimate", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(EstimateFunction)),
     METH_FASTCALL,
     "_estimate(filing_type, income, /)\n--\n\n"
     "The estimate as a tuple (income, tax, rate_percent); levorant.estimate names it."},
    {"_estimate_into", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(EstimateInto)),
     METH_FASTCALL,
     "_estimate_into(filing_types, incomes, income_out, tax_out, rate_out, /)\n--\n\n"
     "Fills three float32 buffers with the estimates of a column of incomes."},
    {nullptr, nullptr, 0, nullptr},
};

// No slot is given, so no code of this module runs when it is created or executed.
PyModuleDef_Slot Slots[] = {
    {0, nullptr},
};

// PyModuleDef_Init returns this definition, not a finished module, and the import system builds
// the module from it; it must therefore have static storage. The size 0 means no per-module state.
PyModuleDef Module = {
    PyModuleDef_HEAD_INIT,
    "levorant._levorant",
    "The Levorant calculation for the levorant package (use the package, not this module).",
    0,
    Methods,
    Slots,
    nullptr,
    nullptr,
    nullptr,
};

}  // namespace
}  // namespace levorant_python

// CPython finds the entry of levorant._levorant by this name, which its
// double underscore reserves only by the letter of the standard.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
PyMODINIT_FUNC PyInit__levorant() { return PyModuleDef_Init(&levorant_python::Module); }
