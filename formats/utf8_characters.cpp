#include "utf8_characters.h"

namespace levorant::formats {

bool NextCharacter(std::string_view utf8, std::size_t& i, char32_t& c) {
  bool valid = false;
  i += ReadUtf8Sequence(reinterpret_cast<const std::uint8_t*>(utf8.data()) + i, utf8.size() - i, c,
                        valid);
  return valid;
}

bool IsWellFormedUtf8(std::string_view utf8) {
  std::size_t i = 0;
  char32_t c = 0;
  while (i < utf8.size()) {
    if (static_cast<unsigned char>(utf8[i]) < 0x80) {
      ++i;
    } else if (!NextCharacter(utf8, i, c)) {
      return false;
    }
  }
  return true;
}

}  // namespace levorant::formats
