// The command line as UTF-8 strings, on every platform.
#ifndef LEVORANT_CLI_ARGUMENTS_H
#define LEVORANT_CLI_ARGUMENTS_H

#include <string>
#include <vector>

namespace levorant::cli {

// argv[0..argc) as UTF-8. On Windows the arguments come from the wide
// command line, so any character the user typed survives.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace levorant::cli

#endif
