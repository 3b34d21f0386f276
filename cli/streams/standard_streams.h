// The process's arguments and standard streams as bytes, on every platform:
// the host's only system calls.
#ifndef LEVORANT_CLI_STANDARD_STREAMS_H
#define LEVORANT_CLI_STANDARD_STREAMS_H

#include <cstddef>
#include <string>
#include <vector>

namespace levorant::cli {

enum class Stream { Output, Error };

// Sets the streams up once, before any other use: bytes pass unchanged
// (Windows: binary mode for standard output, so "\n" is written as it is, and
// for standard input unless it is a console), and a write to a closed pipe
// fails with EPIPE instead of ending the process at once (POSIX: SIGPIPE
// ignored), so that what is buffered for standard error still gets out.
void PrepareStandardStreams();

// argv[0..argc) as UTF-8. On Windows the arguments come from the wide command
// line, so any character the user typed survives (a lone surrogate as U+FFFD).
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Reads at most `size` bytes of standard input into data, as many as are
// there (a terminal gives a line at a time). Returns the bytes read, 0 at the
// end of the input, -1 on an error (errno says which).
long ReadStandardInput(char* data, std::size_t size);

// Writes all `size` bytes to the stream. False on an error (errno says which).
bool WriteStream(Stream stream, const char* data, std::size_t size);

bool IsTerminal(Stream stream);

// Whether errno, after a failed write, says that the reader has gone.
bool IsClosedPipe(int error);

// Ends the process as a closed pipe ends the standard tools, without a word:
// POSIX: by SIGPIPE (a shell shows status 141); Windows: status 1.
[[noreturn]] void EndOnClosedPipe();

}  // namespace levorant::cli

#endif
