// UTF-8 <-> UTF-16 conversion for the command-line host.
#ifndef LEVORANT_CLI_UTF8_H
#define LEVORANT_CLI_UTF8_H

#include <string>
#include <string_view>

#include "levorant.h"

namespace levorant::cli {

using Utf16String = std::basic_string<LevorantChar>;

// Decodes UTF-8; each ill-formed sequence (per maximal subpart) becomes
// U+FFFD, code points above U+FFFF become surrogate pairs.
Utf16String Utf8ToUtf16(std::string_view utf8);

// Encodes UTF-16; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const LevorantChar* utf16);

}  // namespace levorant::cli

#endif
