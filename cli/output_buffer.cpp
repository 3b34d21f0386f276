#include "output_buffer.h"

#include <cerrno>
#include <cstring>

#include "standard_streams.h"
#include "utf8.h"

namespace levorant::cli {
namespace {

// Written out when full: large blocks, few system calls.
constexpr std::size_t BlockSize = std::size_t{1} << 16;

// A sentence is copied in runs of at most this many ASCII characters (one
// run for every sentence the library writes).
constexpr std::size_t AsciiRun = 256;

}  // namespace

OutputBuffer::OutputBuffer()
    : capacity_(BlockSize),
      buffer_(new char[BlockSize]),
      line_by_line_(StandardOutputIsTerminal()) {}

char* OutputBuffer::Reserve(std::size_t size) {
  if (capacity_ - used_ < size) {
    Flush();
    if (capacity_ < size) {
      capacity_ = size;
      buffer_.reset(new char[size]);
    }
  }
  return buffer_.get() + used_;
}

void OutputBuffer::Append(std::string_view bytes) {
  std::memcpy(Reserve(bytes.size()), bytes.data(), bytes.size());
  used_ += bytes.size();
}

void OutputBuffer::AppendUtf16Line(const LevorantChar* text) {
  // The whole sentence in one run, and its newline, without leaving the
  // room reserved for the run.
  char* out = Reserve(AsciiRun + Utf8BlockSlack);
  const std::size_t copied = CopyAsciiPrefix(text, out, AsciiRun);
  if (text[copied] == 0) {
    out[copied] = '\n';
    Commit(out + copied + 1);
    if (line_by_line_) Flush();
    return;
  }
  Commit(out + copied);
  AppendUtf16(text + copied);
  EndLine();
}

void OutputBuffer::AppendUtf16(const LevorantChar* text) {
  for (;;) {
    char* out = Reserve(AsciiRun + Utf8BlockSlack);
    const std::size_t copied = CopyAsciiPrefix(text, out, AsciiRun);
    text += copied, out += copied;
    if (*text == 0) return Commit(out);
    if (copied < AsciiRun) {
      std::size_t taken = 0;
      out = EncodeUtf8Character(text, taken, out);
      text += taken;
    }
    Commit(out);
  }
}

void OutputBuffer::EndLine() {
  Append('\n');
  if (line_by_line_) Flush();
}

bool OutputBuffer::Flush() {
  if (!failed_ && used_ > 0 && !WriteStandardOutput(buffer_.get(), used_)) {
    failed_ = true;
    error_ = errno;
  }
  used_ = 0;
  return !failed_;
}

}  // namespace levorant::cli
