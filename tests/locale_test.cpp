// A host that set a decimal-comma locale gets the same sentences: the
// library reads and writes numbers in the C locale's terms whatever the
// process locale is. The locale must really be in effect, or the test fails.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "test_support.h"

namespace {

using levorant_test::Calculate;
using levorant_test::Estimate;

// German with a decimal comma. The build generates de_DE.UTF-8 into its own
// directory and points LOCPATH there, so a machine without it works too.
const char* SetDecimalCommaLocale() {
#if defined(_WIN32)
  const char* const names[] = {"de-DE", "German_Germany.1252", "deu_deu"};
#else
  const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8"};
#endif
  for (const char* name : names) {
    if (const char* set = std::setlocale(LC_ALL, name)) return set;
  }
  return nullptr;
}

class DecimalCommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* set = SetDecimalCommaLocale();
    ASSERT_NE(set, nullptr) << "no decimal-comma locale (LOCPATH="
                            << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset") << ")";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // The C library now reads and writes with a comma.
    char* end = nullptr;
    ASSERT_EQ(std::strtod("1,5", &end), 1.5);
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.2f", 1.5);
    ASSERT_STREQ(printed, "1,50");
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(DecimalCommaLocale, SentencesAreThoseOfTheCLocale) {
  EXPECT_EQ(Calculate(1, u"1.5"), Estimate("1.50", "0.15", "10.00"));
  EXPECT_EQ(Calculate(1, u"1,5"), Estimate("1.00", "0.10", "10.00"));
  EXPECT_EQ(Calculate(2, u"100000"), Estimate("100000.00", "22000.00", "22.00"));
  EXPECT_EQ(Calculate(1, u"50,000"), Estimate("50.00", "5.00", "10.00"));
  EXPECT_EQ(Calculate(1, u"100000.5"), Estimate("100000.50", "24000.12", "24.00"));
  EXPECT_EQ(Calculate(3, u" 1.5e5"), Estimate("150000.00", "36000.00", "24.00"));
  EXPECT_EQ(Calculate(1, u"9950.5"), Estimate("9950.50", "1194.06", "12.00"));
  EXPECT_EQ(Calculate(1, u"-1e400"), Estimate("-inf", "-inf", "10.00"));
}

}  // namespace
