// Standard output, collected in one large buffer and written in large
// blocks; line by line when it is a terminal, so a person typing incomes
// sees each answer at once.
#ifndef LEVORANT_CLI_OUTPUT_BUFFER_H
#define LEVORANT_CLI_OUTPUT_BUFFER_H

#include <cstddef>
#include <memory>
#include <string_view>

#include "levorant.h"

namespace levorant::cli {

class OutputBuffer {
 public:
  OutputBuffer();

  // Room for at least `size` more bytes at the returned position (writing
  // out what is there, or growing, to make it); Commit(end) then takes the
  // bytes up to end.
  char* Reserve(std::size_t size);
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }

  void Append(std::string_view bytes);
  void Append(char byte) { *Reserve(1) = byte, ++used_; }

  // Appends NUL-terminated UTF-16 text as UTF-8.
  void AppendUtf16(const LevorantChar* text);

  // Appends NUL-terminated UTF-16 text as UTF-8 and ends the line.
  void AppendUtf16Line(const LevorantChar* text);

  // Ends a record: writes it out now if standard output is a terminal.
  void EndLine();

  // Writes out everything. False once any write has failed (errno says why
  // for the first failure); nothing is written after a failure.
  bool Flush();
  bool Failed() const { return failed_; }
  int Error() const { return error_; }

 private:
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool line_by_line_;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace levorant::cli

#endif
