#include "lines/input.h"

#include <cstring>

namespace levorant::cli {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The first text buffer, in bytes of text.
constexpr std::size_t FirstTextCapacity = 1024;

}  // namespace

LineReader::LineReader(Source source) : in_(source) {}

LineReader::Status LineReader::NextAfterFill(std::string_view& line) {
  for (;;) {
    if (at_start_ && !SkipByteOrderMark()) {
      in_.Fill();
      continue;
    }
    const char* const start = in_.Unread();
    const std::size_t unread = in_.UnreadSize();
    const void* const newline =
        unread > scanned_ ? std::memchr(start + scanned_, '\n', unread - scanned_) : nullptr;
    std::size_t length = 0;
    if (newline != nullptr) {
      length = static_cast<std::size_t>(static_cast<const char*>(newline) - start);
      in_.Consume(length + 1);
    } else if (in_.AtEnd() && unread > 0) {
      length = unread;  // the last line, without a newline
      in_.Consume(unread);
    } else if (in_.AtEnd()) {
      return in_.Failed() ? Status::Error : Status::End;
    } else {
      scanned_ = unread;
      in_.Fill();
      continue;
    }
    scanned_ = 0;
    line = Line(start, length);
    return Status::Line;
  }
}

bool LineReader::SkipByteOrderMark() {
  const std::size_t unread = in_.UnreadSize();
  const std::size_t seen = unread < ByteOrderMark.size() ? unread : ByteOrderMark.size();
  if (std::memcmp(in_.Unread(), ByteOrderMark.data(), seen) == 0) {
    if (seen < ByteOrderMark.size() && !in_.AtEnd()) return false;
    if (seen == ByteOrderMark.size()) in_.Consume(seen);
  }
  at_start_ = false;
  return true;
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
