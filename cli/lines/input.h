// Incomes in: standard input read in large blocks into one buffer that is
// reused for every line, and each text, a line or an argument, decoded
// (utf8.h) into one reused buffer of the UTF-16 that TaxCalculator takes.
#ifndef LEVORANT_CLI_INPUT_H
#define LEVORANT_CLI_INPUT_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "levorant.h"
#include "streams/fast_paths.h"
#include "streams/read_buffer.h"
#include "streams/utf8.h"

namespace levorant::cli {

class LineReader {
 public:
  using Source = ReadBuffer::Source;

  explicit LineReader(Source source);

  enum class Status { Line, End, Error };

  // The next line, without its "\n" (nor a "\r" before it); the last line may
  // lack its "\n", and a UTF-8 byte-order mark at the very start of the input
  // is skipped. The view stays valid until the next call and is followed by
  // LinePadding readable bytes. Error: the input could not be read (errno
  // says why); Line and End never follow.
  Status Next(std::string_view& line) {
    // The common case inline: the next newline is in the buffer already.
    const char* const start = in_.Unread();
    const std::size_t unread = in_.UnreadSize();
    std::size_t length = unread;
#if defined(LEVORANT_CLI_SSE2)
    // A short line: its newline in the next block (a newline past the unread
    // bytes does not count).
    const auto newlines = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(start)), _mm_set1_epi8('\n'))));
    if (newlines != 0)
      length = static_cast<std::size_t>(levorant::portable::CountTrailingZeros32(newlines));
#endif
    if (length >= unread) {
      const void* const newline = std::memchr(start + scanned_, '\n', unread - scanned_);
      if (newline == nullptr) return NextAfterFill(line);
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
    }
    in_.Consume(length + 1);
    scanned_ = 0;
    line = Line(start, length);
    return Status::Line;
  }

 private:
  // The line of `length` bytes at start, without a "\r" at its end.
  static std::string_view Line(const char* start, std::size_t length) {
    if (length > 0 && start[length - 1] == '\r') --length;
    return std::string_view(start, length);
  }

  // Next, when the buffer holds no newline after the unread bytes.
  Status NextAfterFill(std::string_view& line);

  // Skips a byte-order mark at the start once enough bytes are there to tell;
  // false while the bytes so far may still begin one.
  bool SkipByteOrderMark();

  ReadBuffer in_;
  std::size_t scanned_ = 0;  // unread bytes known to hold no "\n"
  bool at_start_ = true;     // a byte-order mark may still be skipped
};

// An income as typed and in the form that TaxCalculator takes.
struct IncomeText {
  std::string_view typed;     // UTF-8, possibly ill-formed
  const LevorantChar* utf16;  // NUL-terminated, ill-formed UTF-8 as U+FFFD
  std::size_t units;          // of utf16, without the terminator
};

// The UTF-16 form of one income text after another, in one buffer that grows
// only for a longer text.
class IncomeDecoder {
 public:
  IncomeDecoder();

  // A line of LineReader; valid until the next call.
  IncomeText Line(std::string_view line) {
    if (line.size() > capacity_) Grow(line.size());
    const std::size_t units = DecodeUtf8Padded(line, buffer_.get());
    buffer_[units] = 0;
    return {line, buffer_.get(), units};
  }

  // An argument of the command line; valid until the next call.
  IncomeText Argument(std::string_view argument) {
    if (argument.size() > capacity_) Grow(argument.size());
    const std::size_t units = DecodeUtf8(argument, buffer_.get());
    buffer_[units] = 0;
    return {argument, buffer_.get(), units};
  }

 private:
  // Room for a text of `size` bytes.
  void Grow(std::size_t size);

  std::size_t capacity_ = 0;  // bytes of text that buffer_ has room for
  std::unique_ptr<LevorantChar[]> buffer_;
};

}  // namespace levorant::cli

#endif
