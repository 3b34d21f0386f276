// Long incomes of the kinds that take different paths through the reader,
// for the tests that measure a call's working storage.
#ifndef LEVORANT_TESTS_LONG_TEXT_KINDS_H
#define LEVORANT_TESTS_LONG_TEXT_KINDS_H

#include <cstddef>

#include "test_support.h"

namespace levorant_test {

struct LongTextKind {
  const char* name;
  Text (*make)(std::size_t units);
};

inline Text Repeated(std::size_t units, char unit, const char* tail) {
  return Text(units, static_cast<LevorantChar>(unit)) + AsciiText(tail);
}

inline const LongTextKind LongTextKinds[] = {
    {"blanks", [](std::size_t n) { return Repeated(n, ' ', "50000"); }},
    {"leading zeros", [](std::size_t n) { return Repeated(n, '0', "50000"); }},
    {"significant digits",
     [](std::size_t n) {
       Text t;
       for (std::size_t i = 0; i < n; ++i) t.push_back(static_cast<LevorantChar>('1' + i % 9));
       return t;
     }},
    {"digits that need the slow path",
     // Just above 2^53 + 1, halfway between two doubles: the first 19
     // digits cannot decide.
     [](std::size_t n) { return AsciiText("9007199254740993.") + Repeated(n, '0', "1"); }},
    {"fraction digits", [](std::size_t n) { return AsciiText("0.") + Repeated(n, '3', ""); }},
};

}  // namespace levorant_test

#endif
