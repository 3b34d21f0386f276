// The shared library against the reference port, sentence for sentence, over
// many generated incomes under every filing type and some that select no
// table. The seed is fixed, so a failure repeats.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "reference_port.h"
#include "test_support.h"
#include "text_generator.h"

namespace {

using levorant_test::Text;

std::int32_t AnyFilingType(levorant_test::Random& random) {
  static const std::int32_t odd[] = {0,
                                     -1,
                                     5,
                                     6,
                                     100,
                                     std::numeric_limits<std::int32_t>::max(),
                                     std::numeric_limits<std::int32_t>::min()};
  if (random.OneIn(20)) {
    return random.OneIn(2) ? random.Pick(odd)
                           : static_cast<std::int32_t>(static_cast<std::uint32_t>(random.Next()));
  }
  return static_cast<std::int32_t>(1 + random.Below(4));
}

void ExpectSameSentence(std::int32_t type, const Text& text, int index) {
  LevorantChar reference[levorant_reference::ResultCapacity];
  levorant_reference::ReferenceTaxCalculator(type, text.c_str(), reference);
  const std::string expected = levorant_test::Narrow(reference);
  const std::string actual = levorant_test::Narrow(TaxCalculator(type, text.c_str()));
  if (actual != expected) {
    std::string shown = levorant_test::Narrow(text.c_str());
    if (shown.size() > 120) shown = shown.substr(0, 120) + "...";
    FAIL() << "case " << index << ", type " << type << ", income '" << shown
           << "'\n  library:   " << actual << "\n  reference: " << expected;
  }
}

TEST(Differential, GeneratedIncomesUnderEveryFilingType) {
  levorant_test::Random random(20210101);
  for (int i = 0; i < 40000; ++i) {
    const Text text = levorant_test::AnyIncomeText(random);
    ExpectSameSentence(AnyFilingType(random), text, i);
    if (HasFatalFailure()) return;
  }
}

// Every float in a few dollars around each bound of the reference port's
// tables, printed exactly enough to read back as itself, under all four
// tables.
TEST(Differential, EveryFloatNearTheBounds) {
  int index = 0;
  for (const float bound : levorant_reference::DistinctUpperBounds()) {
    for (float value = bound - 0.25f; value <= bound + 1.25f; value = std::nextafter(value, 1e9f)) {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
      const Text text = levorant_test::AsciiText(buffer);
      for (std::int32_t type = 1; type <= 4; ++type) {
        ExpectSameSentence(type, text, index++);
        if (HasFatalFailure()) return;
      }
    }
  }
}

}  // namespace
