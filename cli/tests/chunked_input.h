// A reader's input in the host's tests: a text handed out in reads of at most
// `chunk` bytes (a line, a record, a quote or a CRLF split across reads),
// through the plain read function that the host's readers take.
#ifndef LEVORANT_CLI_TESTS_CHUNKED_INPUT_H
#define LEVORANT_CLI_TESTS_CHUNKED_INPUT_H

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace levorant::test {

struct ChunkedInput {
  std::string text;
  std::size_t chunk = 1;
  std::size_t at = 0;
};

// The input that ReadChunked reads, set by the test that reads it.
inline ChunkedInput* chunked_input = nullptr;

inline long ReadChunked(char* data, std::size_t size) {
  ChunkedInput& input = *chunked_input;
  const std::size_t n = std::min({size, input.chunk, input.text.size() - input.at});
  std::memcpy(data, input.text.data() + input.at, n);
  input.at += n;
  return static_cast<long>(n);
}

}  // namespace levorant::test

#endif
