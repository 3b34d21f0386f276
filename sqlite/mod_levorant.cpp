// mod_levorant, the SQLite loadable extension, made as SQLite's own
// loadable extensions are (ext/misc in SQLite's sources). Loading it
// (SELECT load_extension('mod_levorant'), or .load mod_levorant in the
// shell) registers two functions on the connection:
//
//   tax_calculator(filing_type, income)  the library's sentence
//   tax_estimate(filing_type, income)    {"income":…,"tax":…,"rate_percent":…}
//
// The filing type is an integer or one of the names of
// brackets/filing_type_names.h in any case; the income is read from
// SQLite's own text of the value, whatever its type (an integer or a real
// as SQLite writes it). A NULL argument gives NULL.
#include <sqlite3ext.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "brackets/bracket_tables.h"
#include "brackets/filing_type_names.h"
#include "brackets/find_bracket_rate.h"
#include "calculator/estimate.h"
#include "estimate_json.h"
#include "levorant.h"

// The routines of the SQLite that loads the extension, which every sqlite3_
// call below goes through (sqlite3ext.h). Set by the entry point, to the
// same routines on every load into a process.
SQLITE_EXTENSION_INIT1

namespace {

using levorant::brackets::FilingType;

// The subtype that marks a text as JSON for SQLite's JSON functions, as
// json1 marks its own results, so an estimate nests as an object.
constexpr unsigned int JsonSubtype = 'J';

// The filing type that an argument gives, or none: an integer (or a real
// with an integer value) that fits the library's 32-bit filing type, or a
// text that is one of the names.
std::optional<FilingType> FilingTypeOf(sqlite3_value* value) {
  constexpr auto least = std::numeric_limits<FilingType>::min();
  constexpr auto greatest = std::numeric_limits<FilingType>::max();
  switch (sqlite3_value_type(value)) {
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

// Fails the call with an error that names the argument and says what a
// filing type is.
void ReportNotAFilingType(sqlite3_context* context, const char* function, sqlite3_value* value) {
  sqlite3_str* const message = sqlite3_str_new(sqlite3_context_db_handle(context));
  if (sqlite3_value_type(value) == SQLITE_BLOB) {
    sqlite3_str_appendf(message, "%s: a BLOB is not a filing type", function);
  } else {
    sqlite3_str_appendf(message, "%s: %Q is not a filing type", function,
                        reinterpret_cast<const char*>(sqlite3_value_text(value)));
  }
  sqlite3_str_appendall(message, " (1 to 4, or one of");
  const char* separator = " ";
  for (const levorant::brackets::FilingTypeName& entry : levorant::brackets::FilingTypeNames) {
    if (entry.name[0] >= '0' && entry.name[0] <= '9') continue;
    sqlite3_str_appendf(message, "%s%.*s", separator, static_cast<int>(entry.name.size()),
                        entry.name.data());
    separator = ", ";
  }
  sqlite3_str_appendall(message, ", in any case)");
  if (sqlite3_str_errcode(message) != SQLITE_OK) {
    sqlite3_free(sqlite3_str_finish(message));
    sqlite3_result_error_nomem(context);
    return;
  }
  char* const text = sqlite3_str_finish(message);
  sqlite3_result_error(context, text, -1);
  sqlite3_free(text);
}

// The income argument as NUL-terminated UTF-16: SQLite's own text of the
// value, in the byte order of the machine. Null when SQLite is out of
// memory, which has then been reported.
const LevorantChar* IncomeText(sqlite3_context* context, sqlite3_value* value) {
  const void* const text = sqlite3_value_text16(value);
  if (text == nullptr) sqlite3_result_error_nomem(context);
  return static_cast<const LevorantChar*>(text);
}

bool AnyNull(sqlite3_value** arguments) {
  return sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
         sqlite3_value_type(arguments[1]) == SQLITE_NULL;
}

// tax_calculator(filing_type, income): the sentence of TaxCalculator, also
// for an integer that is no filing type.
void TaxCalculatorFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (AnyNull(arguments)) return;  // the result is NULL
  const std::optional<FilingType> type = FilingTypeOf(arguments[0]);
  if (!type) return ReportNotAFilingType(context, "tax_calculator", arguments[0]);
  const LevorantChar* const income = IncomeText(context, arguments[1]);
  if (income == nullptr) return;
  // The sentence is ASCII: handed on as UTF-8, which most databases hold,
  // it is copied once instead of copied and converted from UTF-16.
  const LevorantChar* const sentence = TaxCalculator(*type, income);
  char text[LEVORANT_RESULT_CAPACITY];
  std::size_t length = 0;
  while (sentence[length] != 0) {
    text[length] = static_cast<char>(sentence[length]);
    ++length;
  }
  sqlite3_result_text(context, text, static_cast<int>(length), SQLITE_TRANSIENT);
}

// tax_estimate(filing_type, income): the estimate's numbers as a JSON
// object; an error for a value that is no filing type.
void TaxEstimateFunction(sqlite3_context* context, int, sqlite3_value** arguments) {
  if (AnyNull(arguments)) return;
  const std::optional<FilingType> type = FilingTypeOf(arguments[0]);
  if (!type || !levorant::brackets::IsFilingType(*type)) {
    return ReportNotAFilingType(context, "tax_estimate", arguments[0]);
  }
  const LevorantChar* const income = IncomeText(context, arguments[1]);
  if (income == nullptr) return;
  char json[levorant::sqlite::EstimateJsonCapacity];
  const char* const end = levorant::sqlite::WriteEstimateJson(
      json, levorant::calculator::ComputeEstimate(*type, income));
  sqlite3_result_text(context, json, static_cast<int>(end - json), SQLITE_TRANSIENT);
  sqlite3_result_subtype(context, JsonSubtype);
}

// Both functions are pure: the same arguments give the same result, and
// they touch nothing outside their arguments, so SQLite may use them in
// indexes, views, triggers and CHECK constraints.
#ifdef SQLITE_RESULT_SUBTYPE
constexpr int JsonFlags = SQLITE_RESULT_SUBTYPE;
#else
constexpr int JsonFlags = 0;
#endif
constexpr int FunctionFlags = SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

int RegisterFunctions(sqlite3* db) {
  int status = sqlite3_create_function(db, "tax_calculator", 2, FunctionFlags, nullptr,
                                       TaxCalculatorFunction, nullptr, nullptr);
  if (status == SQLITE_OK) {
    status = sqlite3_create_function(db, "tax_estimate", 2, FunctionFlags | JsonFlags, nullptr,
                                     TaxEstimateFunction, nullptr, nullptr);
  }
  return status;
}

}  // namespace

// The entry point that SQLite derives from the file name mod_levorant.so,
// and the one that it tries first when it is given none.
// SQLite's reason when registering fails (a statement of the connection
// runs that uses a function of the same name) is handed back.
extern "C" int sqlite3_modlevorant_init(sqlite3* db, char** errorMessage,
                                        const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api)
  const int status = RegisterFunctions(db);
  if (status != SQLITE_OK && errorMessage != nullptr) {
    *errorMessage = sqlite3_mprintf("%s", sqlite3_errmsg(db));
  }
  return status;
}

extern "C" int sqlite3_extension_init(sqlite3* db, char** errorMessage,
                                      const sqlite3_api_routines* api) {
  return sqlite3_modlevorant_init(db, errorMessage, api);
}
