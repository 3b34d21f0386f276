// The C interface of quote_bridge.h over formats/quoting.h.
#include "quote_bridge.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "formats/quoting.h"

namespace {

// The longest escape of one character (\UXXXXXXXX), and room for the
// quotes, the cut and the count of characters.
constexpr std::size_t LongestEscape = 10;
constexpr std::size_t QuotedFrame = 64;
static_assert(levorant::formats::QuotedLimit * LongestEscape + QuotedFrame <
                  LEVORANT_QUOTED_CAPACITY,
              "a quoted text fits in LEVORANT_QUOTED_CAPACITY");

}  // namespace

extern "C" std::size_t levorant_quote(const char* utf8, std::size_t length, char* out) {
  std::string quoted;
  levorant::formats::AppendQuoted(std::string_view(utf8, length), quoted);
  const std::size_t written =
      quoted.size() < LEVORANT_QUOTED_CAPACITY ? quoted.size() : LEVORANT_QUOTED_CAPACITY - 1;
  std::memcpy(out, quoted.data(), written);
  out[written] = '\0';
  return written;
}
