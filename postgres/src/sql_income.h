/* An income from a SQL value, as the library reads it: NUL-terminated
 * UTF-16 text, or for double precision the value that its text reads as. */
#ifndef LEVORANT_POSTGRES_SQL_INCOME_H
#define LEVORANT_POSTGRES_SQL_INCOME_H

#include "postgres.h"

#include <math.h>

#include "utils/numeric.h"

#include "levorant.h"

/* Incomes up to this many UTF-16 units (with the terminator) are held on
 * the stack; longer ones in memory of the call. */
#define SQL_INCOME_SHORT_UNITS 128

typedef struct SqlIncome {
  LevorantChar* units;
  LevorantChar short_units[SQL_INCOME_SHORT_UNITS];
} SqlIncome;

/* A text value in the database's encoding, whatever it is. */
void sql_income_from_text(SqlIncome* income, const text* value);

/* A numeric, as its text output (numeric_out). */
void sql_income_from_numeric(SqlIncome* income, Numeric value);

/* A double precision, as the shortest text that reads back as it ("0.1",
 * "1e+20", "Infinity"): what ::text gives with the default
 * extra_float_digits, whatever the session has set. */
void sql_income_from_float8(SqlIncome* income, float8 value);

/* The double that the library reads from sql_income_from_float8's text,
 * without the text: a finite value is itself (its shortest text reads back
 * as it), and the words "Infinity", "-Infinity" and "NaN" hold no number,
 * so they read as 0. */
static inline double sql_income_float8_read(float8 value) { return isfinite(value) ? value : 0.0; }

void sql_income_free(SqlIncome* income);

#endif
