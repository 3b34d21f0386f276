// The input of a reader of lines or of records: read in large blocks into one
// buffer that is reused for every line or record and grows only for a longer
// one, with the line padding of fast_paths.h after the bytes read.
#ifndef LEVORANT_CLI_READ_BUFFER_H
#define LEVORANT_CLI_READ_BUFFER_H

#include <cstddef>
#include <memory>

#include "streams/fast_paths.h"

namespace levorant::cli {

class ReadBuffer {
 public:
  // Reads at most `size` bytes into data: the bytes read, 0 at the end, -1 on
  // an error (errno says why). ReadStandardInput, or a test's own source.
  using Source = long (*)(char* data, std::size_t size);

  explicit ReadBuffer(Source source);

  // The bytes read and not yet taken: UnreadSize() of them from Unread(),
  // followed by LinePadding readable bytes, all 0. Valid until Fill.
  char* Unread() { return buffer_.get() + begin_; }
  std::size_t UnreadSize() const { return end_ - begin_; }

  // Takes the first `bytes` unread bytes (at most UnreadSize()).
  void Consume(std::size_t bytes) { begin_ += bytes; }

  // Reads more input after the unread bytes, moving them to the front of the
  // buffer first and growing it only if they fill it. At the end of the
  // input, or on an error, AtEnd() becomes true; on an error Failed() too.
  void Fill();

  bool AtEnd() const { return at_end_; }
  bool Failed() const { return failed_; }

 private:
  // The LinePadding bytes after those read, which blocks read, set to 0.
  void ClearPadding();

  Source source_;
  std::size_t capacity_ = 0;  // usable bytes, without the padding
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // end of the bytes read
  bool at_end_ = false;
  bool failed_ = false;
};

}  // namespace levorant::cli

#endif
