// Standard input and output as raw byte streams, on every platform.
#ifndef LEVORANT_CLI_STANDARD_STREAMS_H
#define LEVORANT_CLI_STANDARD_STREAMS_H

#include <cstddef>

namespace levorant::cli {

// Sets the streams up once, before any other use: bytes pass unchanged
// (Windows: binary mode, so "\n" is written as it is and a file's bytes are
// read as they are; a console still reads in text mode), and a write to a
// closed pipe fails with an error instead of ending the process (POSIX:
// SIGPIPE ignored).
void PrepareStandardStreams();

// Reads at most `size` bytes of standard input into data, as many as are
// there (a terminal gives a line at a time). Returns the bytes read, 0 at
// the end of the input, -1 on an error (errno says which).
long ReadStandardInput(char* data, std::size_t size);

// Writes all `size` bytes to standard output. Returns false on an error
// (errno says which).
bool WriteStandardOutput(const char* data, std::size_t size);

// Whether standard output is a terminal.
bool StandardOutputIsTerminal();

}  // namespace levorant::cli

#endif
