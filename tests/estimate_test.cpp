// The numbers that hosts take from ComputeEstimate are the sentence's: for
// every row of the shared table with a filing type, printf's "%.2f" of the
// three numbers, put into the sentence's words, is the row's sentence.
#include "calculator/estimate.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "cases_table.h"
#include "test_support.h"

namespace {

using levorant_test::Case;
using levorant_test::ParseCases;
using levorant_test::Shown;

std::string SentenceOf(const levorant::calculator::Estimate& estimate) {
  char text[256];
  std::snprintf(text, sizeof text,
                "The income taxes on a yearly income of $%.2f is $%.2f with a %.2f %% tax bracket "
                "rate.",
                static_cast<double>(estimate.income), static_cast<double>(estimate.tax),
                static_cast<double>(estimate.rate_percent));
  return text;
}

TEST(Estimate, NumbersPrintAsEveryRowsSentence) {
  int rows = 0;
  for (const Case& c : ParseCases()) {
    if (c.null_income || !levorant::brackets::IsFilingType(c.type)) continue;
    ++rows;
    EXPECT_EQ(SentenceOf(levorant::calculator::ComputeEstimate(c.type, c.income.c_str())),
              c.expected)
        << Shown(c);
  }
  EXPECT_GT(rows, 100) << "the table's estimate rows were not read";
}

}  // namespace
