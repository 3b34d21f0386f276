/* The SQL functions of the levorant extension: tax_calculator (the
 * library's sentence) and tax_estimate (its amounts as a levorant_estimate
 * row), each for a filing type given as a number or a name and an income
 * given as text, numeric or double precision.
 *
 * Every income reaches the library as UTF-16 text: text is converted from
 * the database's encoding with PostgreSQL's own conversions; numeric and
 * double precision are written as their text output first. */
#include "postgres.h"

#include "access/htup_details.h"
#include "common/shortest_dec.h"
#include "fmgr.h"
#include "funcapi.h"
#include "mb/pg_wchar.h"
#include "utils/builtins.h"
#include "utils/numeric.h"

#include "estimate_bridge.h"
#include "levorant.h"

PG_MODULE_MAGIC;

/* Incomes up to this many UTF-16 units (with the terminator) are converted
 * on the stack; longer ones in memory of the call. */
#define SHORT_INCOME_UNITS 128

/* An income as the library takes it: NUL-terminated UTF-16. */
typedef struct IncomeText {
  LevorantChar* units;
  LevorantChar short_units[SHORT_INCOME_UNITS];
} IncomeText;

/* Room for `count` units, the terminator included. */
static LevorantChar* income_room(IncomeText* income, size_t count) {
  if (count <= SHORT_INCOME_UNITS)
    income->units = income->short_units;
  else
    income->units = palloc_extended(count * sizeof(LevorantChar), MCXT_ALLOC_HUGE);
  return income->units;
}

/* Decodes `length` bytes of well-formed UTF-8 into UTF-16: a character
 * beyond U+FFFF becomes a surrogate pair, so each byte gives at most one
 * unit. */
static void income_from_utf8(IncomeText* income, const unsigned char* utf8, size_t length) {
  const unsigned char* end = utf8 + length;
  LevorantChar* out = income_room(income, length + 1);

  while (utf8 < end) {
    pg_wchar code;

    if (*utf8 < 0x80) {
      *out++ = *utf8++;
      continue;
    }
    code = utf8_to_unicode(utf8);
    utf8 += pg_utf_mblen(utf8);
    if (code > 0xFFFF) {
      code -= 0x10000;
      *out++ = (LevorantChar)(0xD800 + (code >> 10));
      *out++ = (LevorantChar)(0xDC00 + (code & 0x3FF));
    } else
      *out++ = (LevorantChar)code;
  }
  *out = 0;
}

/* A text value in the database's encoding. PostgreSQL has validated it
 * (a database in SQL_ASCII is checked as UTF-8 by the conversion). */
static void income_from_text(IncomeText* income, text* value) {
  const char* server = VARDATA_ANY(value);
  int length = VARSIZE_ANY_EXHDR(value);
  const char* utf8 = pg_server_to_any(server, length, PG_UTF8);

  /* A converted text is a new NUL-terminated string; an unconverted one is
   * the value itself, which has no terminator. */
  income_from_utf8(income, (const unsigned char*)utf8,
                   utf8 == server ? (size_t)length : strlen(utf8));
}

/* ASCII text, such as a number's output. */
static void income_from_ascii(IncomeText* income, const char* ascii) {
  income_from_utf8(income, (const unsigned char*)ascii, strlen(ascii));
}

static void income_from_numeric(IncomeText* income, Numeric value) {
  income_from_ascii(income,
                    DatumGetCString(DirectFunctionCall1(numeric_out, NumericGetDatum(value))));
}

/* What double precision's ::text gives with the default extra_float_digits:
 * the shortest text that reads back as the same double ("0.1", "1e+20",
 * "Infinity"), whatever the session has set, as an immutable function must. */
static void income_from_float8(IncomeText* income, float8 value) {
  char ascii[DOUBLE_SHORTEST_DECIMAL_LEN];

  double_to_shortest_decimal_buf(value, ascii);
  income_from_ascii(income, ascii);
}

static void income_free(IncomeText* income) {
  if (income->units != income->short_units) pfree(income->units);
}

/* The filing type that a text names, or an error that names the text. */
static int32 filing_type_named(text* name) {
  int32 type = levorant_filing_type_named(VARDATA_ANY(name), VARSIZE_ANY_EXHDR(name));

  if (type == 0)
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
             errmsg("unknown filing type \"%s\"", text_to_cstring(name)),
             errhint("A filing type is one of %s, in any case.", levorant_filing_type_names())));
  return type;
}

/* The library's sentence as text. It is ASCII, which every server encoding
 * holds as it is. */
static Datum sentence_datum(int32 type, const IncomeText* income) {
  const LevorantChar* sentence = TaxCalculator(type, income->units);
  size_t length = 0;
  text* result;
  char* out;

  while (sentence[length] != 0) ++length;
  result = (text*)palloc(VARHDRSZ + length);
  SET_VARSIZE(result, VARHDRSZ + length);
  out = VARDATA(result);
  for (size_t i = 0; i < length; ++i) {
    if (sentence[i] >= 0x80) elog(ERROR, "levorant: the library's sentence is not ASCII");
    out[i] = (char)sentence[i];
  }
  return PointerGetDatum(result);
}

/* The estimate as a levorant_estimate row. The row's descriptor is looked
 * up once per call site and kept with the function's call information. */
static Datum estimate_datum(FunctionCallInfo fcinfo, int32 type, const IncomeText* income) {
  TupleDesc descriptor = (TupleDesc)fcinfo->flinfo->fn_extra;
  LevorantEstimate estimate;
  Datum values[3];
  bool nulls[3] = {false, false, false};

  if (!levorant_is_filing_type(type))
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("invalid filing type %d", type),
             errhint("A filing type is one of %s, in any case.", levorant_filing_type_names())));
  if (descriptor == NULL) {
    MemoryContext caller = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);

    if (get_call_result_type(fcinfo, NULL, &descriptor) != TYPEFUNC_COMPOSITE)
      elog(ERROR, "levorant: tax_estimate must return a row type");
    descriptor = BlessTupleDesc(descriptor);
    MemoryContextSwitchTo(caller);
    fcinfo->flinfo->fn_extra = descriptor;
  }
  estimate = levorant_estimate(type, income->units);
  values[0] = Float4GetDatum(estimate.income);
  values[1] = Float4GetDatum(estimate.tax);
  values[2] = Float4GetDatum(estimate.rate_percent);
  return HeapTupleGetDatum(heap_form_tuple(descriptor, values, nulls));
}

/* The twelve SQL functions: {tax_calculator, tax_estimate} x filing type
 * {integer, text} x income {text, numeric, double precision}. Each reads
 * its arguments and leaves the rest to the two above. */
#define LEVORANT_SQL_FUNCTION(name, read_type, read_income, make_result) \
  PG_FUNCTION_INFO_V1(name);                                             \
  Datum name(PG_FUNCTION_ARGS) {                                         \
    int32 type = (read_type);                                            \
    IncomeText income;                                                   \
    Datum result;                                                        \
                                                                         \
    read_income;                                                         \
    result = (make_result);                                              \
    income_free(&income);                                                \
    return result;                                                       \
  }

#define TYPE_NUMBER PG_GETARG_INT32(0)
#define TYPE_NAME filing_type_named(PG_GETARG_TEXT_PP(0))
#define INCOME_TEXT income_from_text(&income, PG_GETARG_TEXT_PP(1))
#define INCOME_NUMERIC income_from_numeric(&income, PG_GETARG_NUMERIC(1))
#define INCOME_FLOAT8 income_from_float8(&income, PG_GETARG_FLOAT8(1))
#define SENTENCE sentence_datum(type, &income)
#define ESTIMATE estimate_datum(fcinfo, type, &income)

LEVORANT_SQL_FUNCTION(tax_calculator_integer_text, TYPE_NUMBER, INCOME_TEXT, SENTENCE)
LEVORANT_SQL_FUNCTION(tax_calculator_integer_numeric, TYPE_NUMBER, INCOME_NUMERIC, SENTENCE)
LEVORANT_SQL_FUNCTION(tax_calculator_integer_float8, TYPE_NUMBER, INCOME_FLOAT8, SENTENCE)
LEVORANT_SQL_FUNCTION(tax_calculator_text_text, TYPE_NAME, INCOME_TEXT, SENTENCE)
LEVORANT_SQL_FUNCTION(tax_calculator_text_numeric, TYPE_NAME, INCOME_NUMERIC, SENTENCE)
LEVORANT_SQL_FUNCTION(tax_calculator_text_float8, TYPE_NAME, INCOME_FLOAT8, SENTENCE)
LEVORANT_SQL_FUNCTION(tax_estimate_integer_text, TYPE_NUMBER, INCOME_TEXT, ESTIMATE)
LEVORANT_SQL_FUNCTION(tax_estimate_integer_numeric, TYPE_NUMBER, INCOME_NUMERIC, ESTIMATE)
LEVORANT_SQL_FUNCTION(tax_estimate_integer_float8, TYPE_NUMBER, INCOME_FLOAT8, ESTIMATE)
LEVORANT_SQL_FUNCTION(tax_estimate_text_text, TYPE_NAME, INCOME_TEXT, ESTIMATE)
LEVORANT_SQL_FUNCTION(tax_estimate_text_numeric, TYPE_NAME, INCOME_NUMERIC, ESTIMATE)
LEVORANT_SQL_FUNCTION(tax_estimate_text_float8, TYPE_NAME, INCOME_FLOAT8, ESTIMATE)
