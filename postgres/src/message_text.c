/* Quoting works on UTF-8: a text in another server encoding is converted to
 * UTF-8 for it, and the quoted text, whose characters are the text's own
 * and ASCII escapes, back. An encoding that has no conversion to UTF-8
 * (MULE_INTERNAL) shows each of its characters that is not ASCII as '?'.
 * A SQL_ASCII database's bytes are quoted as UTF-8: bytes that are not
 * UTF-8 are shown as \xHH escapes. */
#include "message_text.h"

#include "catalog/namespace.h"
#include "mb/pg_wchar.h"

#include "quote_bridge.h"

/* The text as UTF-8, with its length; ASCII '?' for each character that is
 * not ASCII where the encoding has no conversion to UTF-8. */
static const char* message_utf8(const char* bytes, int length, int* utf8_length, bool* converted) {
  int encoding = GetDatabaseEncoding();
  char* utf8;

  *converted = false;
  *utf8_length = length;
  if (encoding == PG_UTF8 || encoding == PG_SQL_ASCII) return bytes;
  if (OidIsValid(FindDefaultConversionProc(encoding, PG_UTF8))) {
    utf8 = pg_server_to_any(bytes, length, PG_UTF8);
    *converted = true;
    if (utf8 != bytes) *utf8_length = (int)strlen(utf8);
    return utf8;
  }
  utf8 = palloc(length + 1);
  *utf8_length = 0;
  for (int at = 0; at < length; at += pg_mblen(bytes + at))
    utf8[(*utf8_length)++] = IS_HIGHBIT_SET(bytes[at]) ? '?' : bytes[at];
  utf8[*utf8_length] = '\0';
  return utf8;
}

char* quoted_for_message(const text* value) {
  int utf8_length;
  bool converted;
  const char* utf8 =
      message_utf8(VARDATA_ANY(value), (int)VARSIZE_ANY_EXHDR(value), &utf8_length, &converted);
  char* quoted = palloc(LEVORANT_QUOTED_CAPACITY);
  size_t length = levorant_quote(utf8, (size_t)utf8_length, quoted);

  return converted ? pg_any_to_server(quoted, (int)length, PG_UTF8) : quoted;
}
