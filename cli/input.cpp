#include "input.h"

#include <cstring>

namespace levorant::cli {
namespace {

// The first buffer: large enough that a read takes many lines at once.
constexpr std::size_t FirstCapacity = std::size_t{1} << 16;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The first text buffer, in bytes of text.
constexpr std::size_t FirstTextCapacity = 1024;

}  // namespace

// The buffer is left uninitialized, so that a long line's pages cost memory
// only as its bytes arrive; only the padding after the bytes read is cleared
// (ClearPadding), as every byte a block may read must have a value.
LineReader::LineReader(Source source)
    : source_(source), capacity_(FirstCapacity), buffer_(new char[FirstCapacity + LinePadding]) {
  ClearPadding();
}

LineReader::Status LineReader::NextAfterFill(std::string_view& line) {
  for (;;) {
    if (at_start_ && !SkipByteOrderMark()) {
      if (!Fill()) at_end_ = failed_ = true;
      continue;
    }
    const char* const start = buffer_.get() + begin_;
    const std::size_t unread = end_ - begin_;
    const void* const newline =
        unread > scanned_ ? std::memchr(start + scanned_, '\n', unread - scanned_) : nullptr;
    std::size_t length = 0;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      begin_ += length + 1;
    } else if (at_end_ && unread > 0) {
      length = unread;  // the last line, without a newline
      begin_ = end_;
    } else if (at_end_) {
      return failed_ ? Status::Error : Status::End;
    } else {
      scanned_ = unread;
      if (!Fill()) at_end_ = failed_ = true;
      continue;
    }
    scanned_ = 0;
    line = Line(start, length);
    return Status::Line;
  }
}

bool LineReader::SkipByteOrderMark() {
  const std::size_t unread = end_ - begin_;
  const std::size_t seen = unread < ByteOrderMark.size() ? unread : ByteOrderMark.size();
  if (std::memcmp(buffer_.get() + begin_, ByteOrderMark.data(), seen) == 0) {
    if (seen < ByteOrderMark.size() && !at_end_) return false;
    if (seen == ByteOrderMark.size()) begin_ += seen;
  }
  at_start_ = false;
  return true;
}

bool LineReader::Fill() {
  const std::size_t unread = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
    begin_ = 0, end_ = unread;
  }
  if (end_ == capacity_) {
    // A line longer than the buffer: twice the room, so a line of n bytes
    // costs O(n) copying in all and at most about 2n bytes.
    const std::size_t capacity = 2 * capacity_;
    std::unique_ptr<char[]> grown(new char[capacity + LinePadding]);
    std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  const long got = source_(buffer_.get() + end_, capacity_ - end_);
  if (got > 0) end_ += static_cast<std::size_t>(got);
  if (got == 0) at_end_ = true;
  ClearPadding();  // also after an error: the last line is still handed out
  return got >= 0;
}

IncomeDecoder::IncomeDecoder()
    : capacity_(FirstTextCapacity),
      buffer_(new LevorantChar[FirstTextCapacity + DecodeSlack + 1]) {}

void IncomeDecoder::Grow(std::size_t size) {
  // A text decodes to at most one unit per byte. The old buffer goes first, so
  // that the two are never held at once.
  buffer_.reset();
  capacity_ = 0;
  buffer_.reset(new LevorantChar[size + DecodeSlack + 1]);
  capacity_ = size;
}

}  // namespace levorant::cli
