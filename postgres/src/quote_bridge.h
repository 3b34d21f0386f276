/* The command line's quoting of a text for a message (formats/quoting.h)
 * for the extension's C code. Nothing here can fail or throw. */
#ifndef LEVORANT_POSTGRES_QUOTE_BRIDGE_H
#define LEVORANT_POSTGRES_QUOTE_BRIDGE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Room for any quoted text and its terminator: a quoted text is bounded
 * (formats::QuotedLimit characters, each at most a ten-byte escape, and
 * the quotes, the cut and the count), however long the text is. */
#define LEVORANT_QUOTED_CAPACITY 1024

/* Writes the `length` bytes at `utf8` (UTF-8, possibly ill-formed, possibly
 * with NULs) to `out`, NUL-terminated, in double quotes, so that no
 * character of it can act on a terminal, cut to a bounded length: as the
 * command line's reports show a text (formats::AppendQuoted). `out` has
 * LEVORANT_QUOTED_CAPACITY bytes. Gives the length written. */
size_t levorant_quote(const char* utf8, size_t length, char* out);

#ifdef __cplusplus
}
#endif

#endif
