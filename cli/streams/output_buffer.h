// The output buffer: a standard stream's bytes collected in one large buffer
// and written in large blocks, few system calls.
#ifndef LEVORANT_CLI_OUTPUT_BUFFER_H
#define LEVORANT_CLI_OUTPUT_BUFFER_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "streams/standard_streams.h"

namespace levorant::cli {

// A standard stream, collected in one buffer and written in blocks; line by
// line when it is a terminal, so a person typing incomes sees each answer and
// each report at once.
class OutputBuffer {
 public:
  explicit OutputBuffer(Stream stream);
  // Bytes collected in a string instead (a test's or a fuzz target's
  // output), in the same blocks; never line by line.
  explicit OutputBuffer(std::string& collected);

  // Room for `size` more bytes (at most Capacity) at the returned position,
  // writing out what is there to make it; Commit(end) then takes the bytes up
  // to end.
  char* Reserve(std::size_t size) {
    if (Capacity - used_ < size) Flush();
    return buffer_.get() + used_;
  }
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

  void Append(std::string_view bytes);
  void Append(char byte) { *Reserve(1) = byte, ++used_; }

  // Ends a record: writes it out now if the stream is a terminal.
  void EndLine();

  // Whether each record is written out as it ends (a terminal).
  bool LineByLine() const { return line_by_line_; }

  // Writes out everything. False once any write has failed (Error() is errno
  // of the first failure); nothing is written after a failure.
  bool Flush();
  bool Failed() const { return failed_; }
  int Error() const { return error_; }

  // Written out when full: large blocks, few system calls. Also the most that
  // Reserve makes room for.
  static constexpr std::size_t Capacity = std::size_t{1} << 16;

 private:
  Stream stream_;
  std::string* collected_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool line_by_line_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace levorant::cli

#endif
