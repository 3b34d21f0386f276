#include "streams/read_buffer.h"

#include <cstring>

namespace levorant::cli {
namespace {

// The first buffer: large enough that a read takes many lines at once.
constexpr std::size_t FirstCapacity = std::size_t{1} << 16;

}  // namespace

// The buffer is left uninitialized, so that a long line's pages cost memory
// only as its bytes arrive; only the padding after the bytes read is cleared
// (ClearPadding), as every byte a block may read must have a value.
ReadBuffer::ReadBuffer(Source source)
    : source_(source), capacity_(FirstCapacity), buffer_(new char[FirstCapacity + LinePadding]) {
  ClearPadding();
}

void ReadBuffer::ClearPadding() { std::memset(buffer_.get() + end_, 0, LinePadding); }

void ReadBuffer::Fill() {
  const std::size_t unread = end_ - begin_;
  if (begin_ > 0) {
    std::memmove(buffer_.get(), buffer_.get() + begin_, unread);
    begin_ = 0, end_ = unread;
  }
  if (end_ == capacity_) {
    // A line or record longer than the buffer: twice the room, so one of n
    // bytes costs O(n) copying in all and about 2n bytes of address space (3n
    // at most, while the old buffer is copied to the new), of which only what
    // is read is touched.
    const std::size_t capacity = 2 * capacity_;
    std::unique_ptr<char[]> grown(new char[capacity + LinePadding]);
    std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  const long got = source_(buffer_.get() + end_, capacity_ - end_);
  if (got > 0) end_ += static_cast<std::size_t>(got);
  if (got <= 0) at_end_ = true;
  if (got < 0) failed_ = true;
  ClearPadding();  // also after an error: the last line is still handed out
}

}  // namespace levorant::cli
