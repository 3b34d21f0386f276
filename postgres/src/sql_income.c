/* Incomes from SQL values. The library reads only ASCII: white space, a
 * sign, digits, a point and an exponent; any other unit ends the number
 * and is never white space. Every server encoding that PostgreSQL allows
 * holds ASCII as itself and writes each other character with bytes of
 * 0x80 and above. So a text's number is all in its ASCII bytes before the
 * first byte of 0x80 or above, in any server encoding (MULE_INTERNAL and
 * EUC_JP as much as UTF8 and LATIN1), and a text goes to the library as
 * those bytes, widened, and one unit that is not ASCII where the first
 * other character starts: no conversion, and nothing allocated for an
 * income of fewer than SQL_INCOME_SHORT_UNITS - 1 bytes. */
#include "sql_income.h"

#include <math.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/shortest_dec.h"
#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "port/pg_bitutils.h"
#include "utils/builtins.h"

/* Stands for the first character that is not ASCII: the replacement
 * character, which ends a number as every such character does. */
#define NOT_ASCII_UNIT 0xFFFD

/* Room for `count` units, the terminator included. */
static LevorantChar* income_room(SqlIncome* income, size_t count) {
  if (count <= SQL_INCOME_SHORT_UNITS)
    income->units = income->short_units;
  else
    income->units = palloc_extended(count * sizeof(LevorantChar), MCXT_ALLOC_HUGE);
  return income->units;
}

/* The `ascii` bytes, widened, then the unit for the character after them
 * if `more` (the text goes on past them), then the terminator. */
static void income_from_ascii_prefix(SqlIncome* income, const unsigned char* bytes, size_t ascii,
                                     bool more) {
  LevorantChar* out = income_room(income, ascii + 2);

  for (size_t i = 0; i < ascii; ++i) out[i] = bytes[i];
  out[ascii] = more ? NOT_ASCII_UNIT : 0;
  out[ascii + 1] = 0;
}

#if defined(__SSE2__)
/* Texts of up to this many bytes are widened eight bytes at a time: the
 * last group's eight units then still fit in the short units. */
#define WIDE_GROUP_LIMIT (SQL_INCOME_SHORT_UNITS - 8)

/* Widens the ASCII bytes at the start of the `length` bytes into `out`,
 * eight at a time, and gives their count. Reads no byte outside the text.
 * Writes up to the end of the last group,
 * which the caller's room holds. */
static size_t widen_ascii(LevorantChar* out, const unsigned char* bytes, size_t length) {
  const __m128i zero = _mm_setzero_si128();
  size_t at = 0;

  for (;;) {
    uint64 group = 0;
    uint64 high;
    size_t left = length - at;

    if (left >= 8)
      memcpy(&group, bytes + at, 8);
    else if (length >= 8) {
      /* The text's last eight bytes, shifted down to its last `left`. */
      memcpy(&group, bytes + length - 8, 8);
      group >>= 8 * (8 - left);
    } else
      for (size_t i = 0; i < left; ++i) group |= (uint64)bytes[at + i] << (8 * i);
    _mm_storeu_si128((__m128i*)(out + at),
                     _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)&group), zero));
    high = group & UINT64CONST(0x8080808080808080);
    if (high != 0) return Min(at + (size_t)(pg_rightmost_one_pos64(high) / 8), length);
    at += 8;
    if (at >= length) return length;
  }
}
#endif

void sql_income_from_text(SqlIncome* income, const text* value) {
  const unsigned char* bytes = (const unsigned char*)VARDATA_ANY(value);
  size_t length = VARSIZE_ANY_EXHDR(value);
  size_t ascii = 0;

#if defined(__SSE2__)
  if (length <= WIDE_GROUP_LIMIT) {
    income->units = income->short_units;
    ascii = widen_ascii(income->units, bytes, length);
  } else
#endif
  {
    while (ascii < length && bytes[ascii] < 0x80) ++ascii;
    income_room(income, ascii + 2);
    for (size_t i = 0; i < ascii; ++i) income->units[i] = bytes[i];
  }
  /* A SQL_ASCII database holds bytes of no stated encoding: they are taken
   * as UTF-8, and bytes that are not UTF-8 are an error, as converting
   * them would be. In any other encoding PostgreSQL has checked them. */
  if (ascii < length && GetDatabaseEncoding() == PG_SQL_ASCII)
    (void)pg_verify_mbstr(PG_UTF8, (const char*)bytes, (int)length, false);
  income->units[ascii] = ascii < length ? NOT_ASCII_UNIT : 0;
  income->units[ascii + 1] = 0;
}

/* ASCII text, such as a number's output. */
static void income_from_cstring(SqlIncome* income, const char* ascii) {
  income_from_ascii_prefix(income, (const unsigned char*)ascii, strlen(ascii), false);
}

void sql_income_from_numeric(SqlIncome* income, Numeric value) {
  /* numeric_out's text is left to the memory of the call, which the
   * executor resets with each row. */
  income_from_cstring(income,
                      DatumGetCString(DirectFunctionCall1(numeric_out, NumericGetDatum(value))));
}

void sql_income_from_float8(SqlIncome* income, float8 value) {
  char ascii[DOUBLE_SHORTEST_DECIMAL_LEN];

  double_to_shortest_decimal_buf(value, ascii);
  income_from_cstring(income, ascii);
}

void sql_income_free(SqlIncome* income) {
  if (income->units != income->short_units) pfree(income->units);
}
