#include "streams/output_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace levorant::cli {

OutputBuffer::OutputBuffer(Stream stream)
    : stream_(stream), buffer_(new char[Capacity]), line_by_line_(IsTerminal(stream)) {}

OutputBuffer::OutputBuffer(std::string& collected)
    : stream_(Stream::Output),
      collected_(&collected),
      buffer_(new char[Capacity]),
      line_by_line_(false) {}

void OutputBuffer::Append(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t size = std::min(bytes.size(), Capacity);
    std::memcpy(Reserve(size), bytes.data(), size);
    used_ += size;
    bytes.remove_prefix(size);
  }
}

void OutputBuffer::EndLine() {
  Append('\n');
  if (line_by_line_) Flush();
}

bool OutputBuffer::Flush() {
  if (!failed_ && used_ > 0) {
    if (collected_ != nullptr) {
      collected_->append(buffer_.get(), used_);
    } else if (!WriteStream(stream_, buffer_.get(), used_)) {
      failed_ = true;
      error_ = errno;
    }
  }
  used_ = 0;
  return !failed_;
}

}  // namespace levorant::cli
