// The sentences of the shared library: the worked examples for single
// filers, married filing jointly on 100000, one income under every table,
// and the behaviour chosen for gap incomes, unknown filing types, null
// texts, infinite amounts and ties between two cents.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "test_support.h"

namespace {

using levorant_test::Calculate;
using levorant_test::Estimate;
using levorant_test::UnknownFilingType;

struct SentenceCase {
  std::int32_t type;
  std::u16string income;
  std::string expected;
};

void ExpectSentences(const SentenceCase* begin, const SentenceCase* end) {
  for (const SentenceCase* c = begin; c != end; ++c) {
    EXPECT_EQ(Calculate(c->type, c->income), c->expected)
        << "type " << c->type << ", income " << ::testing::PrintToString(c->income);
  }
}

template <std::size_t N>
void ExpectSentences(const SentenceCase (&cases)[N]) {
  ExpectSentences(cases, cases + N);
}

TEST(Sentence, ExamplesForSingleFilers) {
  const SentenceCase cases[] = {
      {1, u"50000", Estimate("50000.00", "11000.00", "22.00")},
      {1, u"9950", Estimate("9950.00", "995.00", "10.00")},
      {1, u"9951", Estimate("9951.00", "1194.12", "12.00")},
      {1, u"523600.01", Estimate("523600.00", "183260.00", "35.00")},
      {1, u"523600.02", Estimate("523600.03", "193732.02", "37.00")},
      {1, u"-5000", Estimate("-5000.00", "-500.00", "10.00")},
      {1, u"", Estimate("0.00", "0.00", "10.00")},
      {1, u"abc", Estimate("0.00", "0.00", "10.00")},
      {1, u"50,000", Estimate("50.00", "5.00", "10.00")},
      {1, u"7.5e4 per year", Estimate("75000.00", "16500.00", "22.00")},
      {1, u"   75000", Estimate("75000.00", "16500.00", "22.00")},
  };
  ExpectSentences(cases);
}

TEST(Sentence, EndToEndMarriedFilingJointly) {
  EXPECT_EQ(Calculate(2, u"100000"), Estimate("100000.00", "22000.00", "22.00"));
}

TEST(Sentence, SameIncomeUnderEachFilingType) {
  const SentenceCase cases[] = {
      {1, u"400000", Estimate("400000.00", "140000.00", "35.00")},
      {2, u"400000", Estimate("400000.00", "128000.00", "32.00")},
      {3, u"400000", Estimate("400000.00", "148000.00", "37.00")},
      {4, u"400000", Estimate("400000.00", "140000.00", "35.00")},
  };
  ExpectSentences(cases);
}

// Gap incomes Uk < income < Uk + 1 are rated with the bracket above, and the
// tax is that rate times the income as read.
TEST(Sentence, GapIncomesTakeTheBracketAbove) {
  const SentenceCase cases[] = {
      {1, u"9950.5", Estimate("9950.50", "1194.06", "12.00")},
      {1, u"9950.01", Estimate("9950.01", "1194.00", "12.00")},
      {1, u"9950.99", Estimate("9950.99", "1194.12", "12.00")},
      {2, u"19900.5", Estimate("19900.50", "2388.06", "12.00")},
      {4, u"14200.5", Estimate("14200.50", "1704.06", "12.00")},
      {1, u"209425.5", Estimate("209425.50", "73298.92", "35.00")},
      {3, u"314150.5", Estimate("314150.50", "116235.69", "37.00")},
  };
  ExpectSentences(cases);
}

TEST(Sentence, FilingTypesOtherThanOneToFour) {
  const std::int32_t types[] = {-1, 0, 5, 2147483647, std::numeric_limits<std::int32_t>::min()};
  const char* const shown[] = {"-1", "0", "5", "2147483647", "-2147483648"};
  for (std::size_t i = 0; i < std::size(types); ++i) {
    EXPECT_EQ(Calculate(types[i], u"100000"), UnknownFilingType(shown[i]));
    EXPECT_EQ(Calculate(types[i], u""), UnknownFilingType(shown[i]));
  }
}

TEST(Sentence, NullIncomeIsCheckedBeforeTheFilingType) {
  for (const std::int32_t type : {1, 2, 3, 4, 0, -1, 5, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_EQ(levorant_test::Narrow(TaxCalculator(type, nullptr)), levorant_test::NoIncome)
        << "type " << type;
  }
}

TEST(Sentence, InfiniteAndExtremeAmounts) {
  const SentenceCase cases[] = {
      {1, u"1e39", Estimate("inf", "inf", "37.00")},
      {2, u"1e400", Estimate("inf", "inf", "37.00")},
      {1, u"-1e39", Estimate("-inf", "-inf", "10.00")},
      {4, u"-1e400", Estimate("-inf", "-inf", "10.00")},
      {1, u"3.4028234e38",
       Estimate("340282346638528859811704183484516925440.00",
                "125904467242135197947747026691908698112.00", "37.00")},
      {1, u"1e-400", Estimate("0.00", "0.00", "10.00")},
      {1, u"-1e-400", Estimate("-0.00", "-0.00", "10.00")},
      {1, u"-0", Estimate("-0.00", "-0.00", "10.00")},
      {1, u"-0.001", Estimate("-0.00", "-0.00", "10.00")},
  };
  ExpectSentences(cases);
}

// Amounts halfway between two cents round to even on their exact binary value.
TEST(Sentence, CentTiesRoundHalfToEven) {
  const SentenceCase cases[] = {
      {1, u"100.125", Estimate("100.12", "10.01", "10.00")},
      {1, u"0.125", Estimate("0.12", "0.01", "10.00")},
      {1, u"0.375", Estimate("0.38", "0.04", "10.00")},
      {1, u"-0.125", Estimate("-0.12", "-0.01", "10.00")},
      {1, u"1000.625", Estimate("1000.62", "100.06", "10.00")},
      // 2.675 is a little below the tie as a float; 1.005 a little below too.
      {1, u"2.675", Estimate("2.67", "0.27", "10.00")},
      {1, u"1.005", Estimate("1.00", "0.10", "10.00")},
  };
  ExpectSentences(cases);
}

TEST(Sentence, ReadAsDoubleThenRoundedToSingle) {
  const SentenceCase cases[] = {
      {1, u"16777217.000000001", Estimate("16777216.00", "6207570.00", "37.00")},
      {1, u"16777217", Estimate("16777216.00", "6207570.00", "37.00")},
      {1, u"16777219", Estimate("16777220.00", "6207571.50", "37.00")},
  };
  ExpectSentences(cases);
}

TEST(Sentence, ReturnsTheSameThreadStorageEveryCall) {
  const LevorantChar* first = TaxCalculator(1, levorant_test::ToText(u"1").c_str());
  const LevorantChar* second = TaxCalculator(7, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(levorant_test::Narrow(first), levorant_test::NoIncome);
}

}  // namespace
