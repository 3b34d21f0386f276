// mod_levorant, the SQLite loadable extension, made as SQLite's own
// loadable extensions are (ext/misc in SQLite's sources). Loading it
// (SELECT load_extension('mod_levorant'), or .load mod_levorant in the
// shell) registers three functions on the connection:
//
//   tax_amount(filing_type, income)      the tax, a REAL
//   tax_estimate(filing_type, income)    {"income":…,"tax":…,"rate_percent":…}
//   tax_calculator(filing_type, income)  the library's sentence
//
// The filing type is an integer or one of the names of
// brackets/filing_type_names.h in any case. An integer or a finite real
// income is read as the number it holds, any other value from SQLite's own
// text of it (income_argument.h). A NULL argument gives NULL.
#include <sqlite3ext.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "brackets/bracket_tables.h"
#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"
#include "calculator/default_fp_environment.h"
#include "calculator/estimate.h"
#include "calculator/result_sentence.h"
#include "estimate_json.h"
#include "formats/quoting.h"
#include "income_argument.h"
#include "levorant.h"

// The routines of the SQLite that loads the extension, which every sqlite3_
// call below goes through (sqlite3ext.h). Set by the entry point, to the
// same routines on every load into a process.
SQLITE_EXTENSION_INIT1

namespace {

using levorant::brackets::FilingType;
using levorant::calculator::Estimate;
using levorant::sqlite::IncomeText;
using levorant::sqlite::TextEncoding;

// The subtype that marks a text as JSON for SQLite's JSON functions, as
// json1 marks its own results, so an estimate nests as an object.
constexpr unsigned int JsonSubtype = 'J';

// The type of the pointer that a load binds to find out whether this
// extension's functions are registered on the connection already
// (RegisteredAlready): each of them, given it as a NULL argument, counts
// itself in the int it points to.
constexpr char LoadProbeType[] = "levorant-load-probe";

// The filing type that an argument of SQLite type `type` gives, or none: an
// integer (or a real with an integer value) that fits the library's 32-bit
// filing type, or a text that is one of the names.
std::optional<FilingType> FilingTypeOf(sqlite3_value* value, int type) {
  constexpr auto least = std::numeric_limits<FilingType>::min();
  constexpr auto greatest = std::numeric_limits<FilingType>::max();
  switch (type) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 number = sqlite3_value_int64(value);
      if (number >= least && number <= greatest) return static_cast<FilingType>(number);
      return std::nullopt;
    }
    case SQLITE_FLOAT: {
      const double number = sqlite3_value_double(value);
      if (number >= least && number <= greatest && std::trunc(number) == number) {
        return static_cast<FilingType>(number);
      }
      return std::nullopt;
    }
    case SQLITE_TEXT: {
      const unsigned char* const text = sqlite3_value_text(value);
      if (text == nullptr) return std::nullopt;
      return levorant::brackets::FilingTypeNamed(
          std::string_view(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_value_bytes(value))));
    }
    default:
      return std::nullopt;
  }
}

// Fails the call with an error that names the argument, quoted and cut as
// the command line quotes a text in its messages (formats/quoting.h: valid
// UTF-8 whatever the text holds, a NUL shown, at most QuotedLimit
// characters), and says what a filing type is.
void ReportNotAFilingType(sqlite3_context* context, const char* function,
                          sqlite3_value* value) noexcept {
  try {
    std::string message = function;
    if (sqlite3_value_type(value) == SQLITE_BLOB) {
      message += ": a BLOB is not a filing type";
    } else {
      const unsigned char* const text = sqlite3_value_text(value);
      if (text == nullptr) return sqlite3_result_error_nomem(context);
      message += ": ";
      levorant::formats::AppendQuoted(
          std::string_view(reinterpret_cast<const char*>(text),
                           static_cast<std::size_t>(sqlite3_value_bytes(value))),
          message);
      message += " is not a filing type";
    }
    message += " (1 to 4, or one of";
    const char* separator = " ";
    for (const levorant::brackets::FilingTypeName& entry : levorant::brackets::FilingTypeNames) {
      if (entry.name[0] >= '0' && entry.name[0] <= '9') continue;
      message += separator;
      message += entry.name;
      separator = ", ";
    }
    message += ", in any case)";
    sqlite3_result_error(context, message.data(), static_cast<int>(message.size()));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  }
}

// A call with a NULL argument, whose result is NULL; a load's probe is
// counted (LoadProbeType).
void NullArgument(sqlite3_value** arguments) {
  void* const probe = sqlite3_value_pointer(arguments[0], LoadProbeType);
  if (probe != nullptr) ++*static_cast<int*>(probe);
}

// The estimate of `income`, of SQLite type `incomeType`, for a filing type
// 1 to 4. False when SQLite is out of memory, which has been reported.
template <TextEncoding encoding>
bool EstimateOf(sqlite3_context* context, FilingType type, sqlite3_value* income, int incomeType,
                Estimate& estimate) {
  double read = 0;
  if (levorant::sqlite::ReadIncomeNumber(income, incomeType, read)) {
    estimate = levorant::calculator::ComputeReadEstimate(type, read);
    return true;
  }
  IncomeText text;
  const LevorantChar* const units = text.Of<encoding>(income, incomeType);
  if (units == nullptr) {
    sqlite3_result_error_nomem(context);
    return false;
  }
  estimate = levorant::calculator::ComputeEstimate(type, units);
  return true;
}

// The results are ASCII, handed to SQLite in the database's encoding, in
// which SQLite would otherwise convert them (an allocation a row): UTF-8
// for a UTF-8 database, UTF-16 in the machine's byte order for a UTF-16 one
// (where a database of the other byte order only has the bytes swapped).
// An estimate's JSON text, of at most EstimateJsonCapacity characters:
template <TextEncoding encoding>
void ResultJson(sqlite3_context* context, const char* text, std::size_t length) {
  if constexpr (encoding == TextEncoding::Utf8) {
    sqlite3_result_text(context, text, static_cast<int>(length), SQLITE_TRANSIENT);
  } else {
    LevorantChar wide[levorant::sqlite::EstimateJsonCapacity];
    for (std::size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    sqlite3_result_text16(context, wide, static_cast<int>(length * sizeof(LevorantChar)),
                          SQLITE_TRANSIENT);
  }
}

// A sentence of the library (NUL-terminated UTF-16, ASCII characters only).
template <TextEncoding encoding>
void ResultSentence(sqlite3_context* context, const LevorantChar* sentence) {
  std::size_t length = 0;
  if constexpr (encoding == TextEncoding::Utf8) {
    char narrow[LEVORANT_RESULT_CAPACITY];
    for (; sentence[length] != 0; ++length) narrow[length] = static_cast<char>(sentence[length]);
    sqlite3_result_text(context, narrow, static_cast<int>(length), SQLITE_TRANSIENT);
  } else {
    while (sentence[length] != 0) ++length;
    sqlite3_result_text16(context, sentence, static_cast<int>(length * sizeof(LevorantChar)),
                          SQLITE_TRANSIENT);
  }
}

// tax_calculator(filing_type, income): the sentence of TaxCalculator, also
// for an integer that is no filing type. A number's sentence is written
// from its estimate, as the export writes it from the number that a text
// reads as.
template <TextEncoding encoding>
void TaxCalculatorFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  const int typeType = sqlite3_value_type(arguments[0]);
  const int incomeType = sqlite3_value_type(arguments[1]);
  if (typeType == SQLITE_NULL || incomeType == SQLITE_NULL) return NullArgument(arguments);
  const std::optional<FilingType> type = FilingTypeOf(arguments[0], typeType);
  if (!type) return ReportNotAFilingType(context, "tax_calculator", arguments[0]);
  LevorantChar written[LEVORANT_RESULT_CAPACITY];
  const LevorantChar* sentence = written;
  IncomeText text;
  double read = 0;
  if (!levorant::brackets::IsFilingType(*type)) {
    sentence = TaxCalculator(*type, u"");  // the same for every income
  } else if (levorant::sqlite::ReadIncomeNumber(arguments[1], incomeType, read)) {
    const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
    const levorant::calculator::EstimateBits bits =
        levorant::calculator::RateReadIncome(*type, read);
    levorant::calculator::WriteEstimateSentence(written, bits.income, bits.tax, bits.bracket);
  } else {
    const LevorantChar* const units = text.Of<encoding>(arguments[1], incomeType);
    if (units == nullptr) return sqlite3_result_error_nomem(context);
    sentence = TaxCalculator(*type, units);
  }
  ResultSentence<encoding>(context, sentence);
}

// The estimate of a call of `function` for a filing type 1 to 4: false, with
// the result set (NULL, or an error), when there is none.
template <TextEncoding encoding>
bool CallEstimate(sqlite3_context* context, const char* function, sqlite3_value** arguments,
                  Estimate& estimate) {
  const int typeType = sqlite3_value_type(arguments[0]);
  const int incomeType = sqlite3_value_type(arguments[1]);
  if (typeType == SQLITE_NULL || incomeType == SQLITE_NULL) {
    NullArgument(arguments);
    return false;
  }
  const std::optional<FilingType> type = FilingTypeOf(arguments[0], typeType);
  if (!type || !levorant::brackets::IsFilingType(*type)) {
    ReportNotAFilingType(context, function, arguments[0]);
    return false;
  }
  return EstimateOf<encoding>(context, *type, arguments[1], incomeType, estimate);
}

// tax_estimate(filing_type, income): the estimate's numbers as a JSON
// object; an error for a value that is no filing type.
template <TextEncoding encoding>
void TaxEstimateFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  Estimate estimate{};
  if (!CallEstimate<encoding>(context, "tax_estimate", arguments, estimate)) return;
  char json[levorant::sqlite::EstimateJsonCapacity];
  const char* const end = levorant::sqlite::WriteEstimateJson(json, estimate);
  ResultJson<encoding>(context, json, static_cast<std::size_t>(end - json));
  sqlite3_result_subtype(context, JsonSubtype);
}

// tax_amount(filing_type, income): the tax, the library's single-precision
// amount as a REAL (a double holds it exactly), so that sum() adds doubles.
template <TextEncoding encoding>
void TaxAmountFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  Estimate estimate{};
  if (!CallEstimate<encoding>(context, "tax_amount", arguments, estimate)) return;
  sqlite3_result_double(context, static_cast<double>(estimate.tax));
}

// Every function is pure: the same arguments give the same result, and it
// touches nothing outside its arguments, so SQLite may use it in indexes,
// views, triggers and CHECK constraints.
#ifdef SQLITE_RESULT_SUBTYPE
constexpr int JsonFlags = SQLITE_RESULT_SUBTYPE;
#else
constexpr int JsonFlags = 0;
#endif
constexpr int FunctionFlags = SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

using SqlFunction = void (*)(sqlite3_context*, int, sqlite3_value**);

// Each function once per text encoding: SQLite calls the one registered for
// the database's.
struct FunctionEntry {
  const char* name;
  SqlFunction utf8;
  SqlFunction utf16;
  int flags;
};

constexpr FunctionEntry Functions[] = {
    {"tax_amount", TaxAmountFunction<TextEncoding::Utf8>, TaxAmountFunction<TextEncoding::Utf16>,
     FunctionFlags},
    {"tax_estimate", TaxEstimateFunction<TextEncoding::Utf8>,
     TaxEstimateFunction<TextEncoding::Utf16>, FunctionFlags | JsonFlags},
    {"tax_calculator", TaxCalculatorFunction<TextEncoding::Utf8>,
     TaxCalculatorFunction<TextEncoding::Utf16>, FunctionFlags},
};

int RegisterFunctions(sqlite3* db) {
  for (const FunctionEntry& entry : Functions) {
    int status = sqlite3_create_function(db, entry.name, 2, SQLITE_UTF8 | entry.flags, nullptr,
                                         entry.utf8, nullptr, nullptr);
    if (status == SQLITE_OK) {
      status = sqlite3_create_function(db, entry.name, 2, SQLITE_UTF16 | entry.flags, nullptr,
                                       entry.utf16, nullptr, nullptr);
    }
    if (status != SQLITE_OK) return status;
  }
  return SQLITE_OK;
}

// Whether every function of this extension is registered on the connection
// already, by this extension (from an earlier load of it): each counts
// itself when it is given the probe's pointer, which no other function
// reads.
bool RegisteredAlready(sqlite3* db) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT tax_amount(?1, NULL), tax_estimate(?1, NULL),"
                         " tax_calculator(?1, NULL)",
                         -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  int calls = 0;
  bool stepped = sqlite3_bind_pointer(statement, 1, &calls, LoadProbeType, nullptr) == SQLITE_OK;
  stepped = stepped && sqlite3_step(statement) == SQLITE_ROW;
  sqlite3_finalize(statement);
  return stepped && calls == static_cast<int>(std::size(Functions));
}

}  // namespace

// The entry point that SQLite derives from the file name mod_levorant.so,
// and the one that it tries first when it is given none.
// Loading it again on a connection where it is loaded succeeds, also while
// a statement runs (SELECT load_extension(…)), when SQLite refuses to
// replace a function. Any other reason for registering to fail (a function
// of the same name that is not this extension's, in use) is handed back.
extern "C" int sqlite3_modlevorant_init(sqlite3* db, char** errorMessage,
                                        const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api)
  const int status = RegisterFunctions(db);
  if (status == SQLITE_OK) return SQLITE_OK;
  char* const reason = sqlite3_mprintf("%s", sqlite3_errmsg(db));
  if (status == SQLITE_BUSY && RegisteredAlready(db)) {
    sqlite3_free(reason);
    return SQLITE_OK;
  }
  if (errorMessage != nullptr) {
    *errorMessage = reason;
  } else {
    sqlite3_free(reason);
  }
  return status;
}

extern "C" int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                      const sqlite3_api_routines* api) {
  return sqlite3_modlevorant_init(db, errorMessage, api);
}
