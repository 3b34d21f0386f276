/* A text from SQL shown in an error message. */
#ifndef LEVORANT_POSTGRES_MESSAGE_TEXT_H
#define LEVORANT_POSTGRES_MESSAGE_TEXT_H

#include "postgres.h"

/* The text quoted as the command line's reports quote one (in double
 * quotes, every control and invisible character escaped, cut after a bounded
 * number of characters with their count), in the database's encoding, in
 * memory of the call. */
char* quoted_for_message(const text* value);

#endif
