// A text as it is safe to show on a terminal, for messages.
#ifndef LEVORANT_CLI_QUOTED_TEXT_H
#define LEVORANT_CLI_QUOTED_TEXT_H

#include <string>
#include <string_view>

namespace levorant::cli {

// Appends text (UTF-8, possibly ill-formed) to out in double quotes, so that
// no byte of it can move the cursor or change the terminal: a quote and a
// backslash are escaped with a backslash, tab, line feed and carriage return
// as \t, \n and \r, other control characters (C0 and DEL) and every byte
// that is not part of a well-formed UTF-8 sequence as \xHH, the C1 control
// characters as \u0080 to \u009F. Other characters are kept as they are.
void AppendQuoted(std::string_view text, std::string& out);

}  // namespace levorant::cli

#endif
