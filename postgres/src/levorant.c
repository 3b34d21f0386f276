/* The SQL functions of the levorant extension: tax_calculator (the
 * library's sentence), tax_estimate (its amounts as a levorant_estimate
 * row) and tax_amount (the tax alone, as double precision), each for a
 * filing type given as a number or a name and an income given as text,
 * numeric or double precision (sql_income.h reads each). */
#include "postgres.h"

#include "access/htup_details.h"
#include "catalog/pg_type_d.h"
#include "fmgr.h"
#include "funcapi.h"
#include "utils/builtins.h"
#include "utils/numeric.h"

#include "estimate_bridge.h"
#include "levorant.h"
#include "message_text.h"
#include "sql_income.h"

PG_MODULE_MAGIC;

/* The attributes of levorant_estimate, each a real. */
#define ESTIMATE_ATTRIBUTES 3

/* The filing type that a text names, or an error that shows the text as the
 * command line's reports do: quoted, escaped and bounded. */
static int32 filing_type_named(const text* name) {
  int32 type = levorant_filing_type_named(VARDATA_ANY(name), VARSIZE_ANY_EXHDR(name));

  if (type == 0)
    ereport(ERROR,
            (errcode(ERRCODE_INVALID_PARAMETER_VALUE),
             errmsg("unknown filing type %s", quoted_for_message(name)),
             errhint("A filing type is one of %s, in any case.", levorant_filing_type_names())));
  return type;
}

/* tax_estimate and tax_amount take a filing type 1 to 4 only. */
static void report_invalid_filing_type(int32 type) pg_attribute_noreturn();

static void report_invalid_filing_type(int32 type) {
  ereport(ERROR,
          (errcode(ERRCODE_INVALID_PARAMETER_VALUE), errmsg("invalid filing type %d", type),
           errhint("A filing type is one of %s, in any case.", levorant_filing_type_names())));
}

static void check_filing_type(int32 type) {
  if (!levorant_is_filing_type(type)) report_invalid_filing_type(type);
}

static LevorantEstimate text_estimate(int32 type, const text* value) {
  SqlIncome income;
  LevorantEstimate estimate;

  check_filing_type(type);
  sql_income_from_text(&income, value);
  estimate = levorant_estimate(type, income.units);
  sql_income_free(&income);
  return estimate;
}

static LevorantEstimate numeric_estimate(int32 type, Numeric value) {
  SqlIncome income;
  LevorantEstimate estimate;

  check_filing_type(type);
  sql_income_from_numeric(&income, value);
  estimate = levorant_estimate(type, income.units);
  sql_income_free(&income);
  return estimate;
}

/* The double's own value, as its text would read: no text is made. */
static LevorantEstimate float8_estimate(int32 type, float8 value) {
  const LevorantMaybeEstimate read = levorant_read_estimate(type, sql_income_float8_read(value));

  if (!read.made) report_invalid_filing_type(type);
  return read.estimate;
}

/* The library's sentence as text. It is ASCII, which every server encoding
 * holds as it is. */
static Datum sentence_datum(int32 type, SqlIncome* income) {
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
  sql_income_free(income);
  return PointerGetDatum(result);
}

static Datum text_sentence(int32 type, const text* value) {
  SqlIncome income;

  sql_income_from_text(&income, value);
  return sentence_datum(type, &income);
}

static Datum numeric_sentence(int32 type, Numeric value) {
  SqlIncome income;

  sql_income_from_numeric(&income, value);
  return sentence_datum(type, &income);
}

static Datum float8_sentence(int32 type, float8 value) {
  SqlIncome income;

  sql_income_from_float8(&income, value);
  return sentence_datum(type, &income);
}

/* Whether a row type is levorant_estimate as the extension made it: three
 * attributes, each a real (their names may change). ALTER TYPE can change
 * it after CREATE EXTENSION; a row of another shape is never made. */
static bool is_estimate_row(TupleDesc descriptor) {
  if (descriptor->natts != ESTIMATE_ATTRIBUTES) return false;
  for (int i = 0; i < ESTIMATE_ATTRIBUTES; ++i) {
    Form_pg_attribute attribute = TupleDescAttr(descriptor, i);

    if (attribute->attisdropped || attribute->atttypid != FLOAT4OID) return false;
  }
  return true;
}

/* The row type's descriptor, looked up at a call site's first call and
 * kept with the function's call information (estimate_row). */
static TupleDesc estimate_descriptor(FunctionCallInfo fcinfo) {
  TupleDesc descriptor;
  MemoryContext caller;

  caller = MemoryContextSwitchTo(fcinfo->flinfo->fn_mcxt);
  if (get_call_result_type(fcinfo, NULL, &descriptor) != TYPEFUNC_COMPOSITE)
    elog(ERROR, "levorant: tax_estimate must return a row type");
  MemoryContextSwitchTo(caller);
  if (!is_estimate_row(descriptor))
    ereport(
        ERROR,
        (errcode(ERRCODE_DATATYPE_MISMATCH),
         errmsg("the row type %s of tax_estimate has been changed",
                format_type_be(descriptor->tdtypeid)),
         errdetail("tax_estimate returns three real attributes: income, tax and rate_percent."),
         errhint("Put the type back with ALTER TYPE, or drop and create the extension again.")));
  descriptor = BlessTupleDesc(descriptor);
  fcinfo->flinfo->fn_extra = descriptor;
  return descriptor;
}

/* The estimate as a levorant_estimate row. */
static Datum estimate_row(FunctionCallInfo fcinfo, LevorantEstimate estimate) {
  TupleDesc descriptor = (TupleDesc)fcinfo->flinfo->fn_extra;
  Datum values[ESTIMATE_ATTRIBUTES];
  bool nulls[ESTIMATE_ATTRIBUTES] = {false, false, false};

  if (descriptor == NULL) descriptor = estimate_descriptor(fcinfo);
  values[0] = Float4GetDatum(estimate.income);
  values[1] = Float4GetDatum(estimate.tax);
  values[2] = Float4GetDatum(estimate.rate_percent);
  return HeapTupleGetDatum(heap_form_tuple(descriptor, values, nulls));
}

/* The eighteen SQL functions: {tax_calculator, tax_estimate, tax_amount} x
 * filing type {integer, text} x income {text, numeric, double precision}. */
#define LEVORANT_SQL_FUNCTION(name, result) \
  PG_FUNCTION_INFO_V1(name);                \
  Datum name(PG_FUNCTION_ARGS) { return (result); }

#define LEVORANT_SQL_FUNCTIONS(filing, read_type)                                                \
  LEVORANT_SQL_FUNCTION(tax_calculator_##filing##_text,                                          \
                        text_sentence(read_type, PG_GETARG_TEXT_PP(1)))                          \
  LEVORANT_SQL_FUNCTION(tax_calculator_##filing##_numeric,                                       \
                        numeric_sentence(read_type, PG_GETARG_NUMERIC(1)))                       \
  LEVORANT_SQL_FUNCTION(tax_calculator_##filing##_float8,                                        \
                        float8_sentence(read_type, PG_GETARG_FLOAT8(1)))                         \
  LEVORANT_SQL_FUNCTION(tax_estimate_##filing##_text,                                            \
                        estimate_row(fcinfo, text_estimate(read_type, PG_GETARG_TEXT_PP(1))))    \
  LEVORANT_SQL_FUNCTION(tax_estimate_##filing##_numeric,                                         \
                        estimate_row(fcinfo, numeric_estimate(read_type, PG_GETARG_NUMERIC(1)))) \
  LEVORANT_SQL_FUNCTION(tax_estimate_##filing##_float8,                                          \
                        estimate_row(fcinfo, float8_estimate(read_type, PG_GETARG_FLOAT8(1))))   \
  LEVORANT_SQL_FUNCTION(tax_amount_##filing##_text,                                              \
                        Float8GetDatum(text_estimate(read_type, PG_GETARG_TEXT_PP(1)).tax))      \
  LEVORANT_SQL_FUNCTION(tax_amount_##filing##_numeric,                                           \
                        Float8GetDatum(numeric_estimate(read_type, PG_GETARG_NUMERIC(1)).tax))   \
  LEVORANT_SQL_FUNCTION(tax_amount_##filing##_float8,                                            \
                        Float8GetDatum(float8_estimate(read_type, PG_GETARG_FLOAT8(1)).tax))

LEVORANT_SQL_FUNCTIONS(integer, PG_GETARG_INT32(0))
LEVORANT_SQL_FUNCTIONS(text, filing_type_named(PG_GETARG_TEXT_PP(0)))
