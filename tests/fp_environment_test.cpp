// A host that sets a floating-point environment of its own before each call,
// as numeric, audio and game code and classic Windows hosts (Delphi and
// C++Builder unmask invalid, divide-by-zero and overflow) do: every row of
// the shared table of cases and a set of generated incomes must give the
// default environment's sentence, the estimate of a double (as the hosts
// that hold doubles take it) the default one, no call may trap (a trap
// ends this process), and the control state after each call must be the
// one set before it.
//
// Environments: rounding up, down and toward zero; invalid, divide-by-zero
// and overflow unmasked; every exception unmasked; on x86 also
// flush-to-zero with denormals-are-zero and an x87 control word of 24-bit
// precision rounding toward zero; on AArch64 flush-to-zero. A target whose
// hardware or emulator cannot hold an environment (ARM soft-float has no
// floating-point state at all; few AArch64 processors trap) reports it and
// skips it; x86 holds every one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "calculator/estimate.h"
#include "cases_table.h"
#include "fp_environments.h"
#include "test_support.h"
#include "text_generator.h"

#if defined(__x86_64__) || defined(__i386__) || defined(_M_X64) || defined(_M_IX86)
#define LEVORANT_TEST_X86 1
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace {

using levorant_test::CallIn;
using levorant_test::Case;
using levorant_test::ControlState;
using levorant_test::Describe;
using levorant_test::Environment;
using levorant_test::Environments;
using levorant_test::Outcome;
using levorant_test::PendingX87Trap;
using levorant_test::ReadControl;
using levorant_test::SetDefault;

// The environments this target holds; every one of them on x86.
std::vector<const Environment*> SettableEnvironments() {
  std::vector<const Environment*> settable;
  for (const Environment& environment : Environments) {
    const bool set = environment.set();
    SetDefault();
    if (set) {
      settable.push_back(&environment);
    } else {
      std::printf("[ skipped  ] this target cannot hold: %s\n", environment.name);
    }
  }
#if defined(LEVORANT_TEST_X86)
  EXPECT_EQ(settable.size(), std::size(Environments)) << "x86 holds every environment";
#endif
  return settable;
}

TEST(FpEnvironment, DefaultStateIsTheOneTheTestAssumes) {
  SetDefault();
  const ControlState initial = ReadControl();
  TaxCalculator(1, levorant_test::AsciiText("100000").c_str());
  EXPECT_TRUE(ReadControl() == initial) << Describe(ReadControl());
  // Each environment changes the state it reads back, so the comparisons
  // after the calls can see a state that was not kept.
  for (const Environment* environment : SettableEnvironments()) {
    environment->set();
    const ControlState set = ReadControl();
    SetDefault();
    EXPECT_FALSE(set == initial) << environment->name << " reads back as the default";
  }
}

TEST(FpEnvironment, EveryCaseInEveryEnvironment) {
  const std::vector<Case> cases = levorant_test::ParseCases();
  ASSERT_FALSE(cases.empty());
  for (const Environment* environment : SettableEnvironments()) {
    int wrong = 0, changed = 0;
    for (const Case& c : cases) {
      const Outcome outcome =
          CallIn(*environment, c.type, c.null_income ? nullptr : c.income.c_str());
      if (outcome.sentence != c.expected && ++wrong <= 3) {
        ADD_FAILURE() << environment->name << ": " << levorant_test::Shown(c)
                      << "\n  got:      " << outcome.sentence << "\n  expected: " << c.expected;
      }
      if (!outcome.stateKept && ++changed <= 3) {
        ADD_FAILURE() << environment->name << ": " << levorant_test::Shown(c) << ": "
                      << outcome.stateChange;
      }
    }
    EXPECT_EQ(wrong, 0) << environment->name << ": rows with another sentence";
    EXPECT_EQ(changed, 0) << environment->name << ": calls that left another control state";
  }
}

std::int32_t TypeOf(std::size_t i) { return static_cast<std::int32_t>(1 + i % 4); }

// Incomes of every shape (printed floats and doubles, near the bounds and
// the rounding boundaries, very long digit runs): each must give the
// sentence that the default environment gives.
TEST(FpEnvironment, GeneratedIncomesGiveTheDefaultSentence) {
  levorant_test::Random random(0x5EED0F9E);
  std::vector<levorant_test::Text> texts;
  std::vector<std::string> expected;
  constexpr std::size_t Count = 4000;
  for (std::size_t i = 0; i < Count; ++i) texts.push_back(levorant_test::AnyIncomeText(random));
  SetDefault();
  for (std::size_t i = 0; i < Count; ++i) {
    expected.push_back(levorant_test::Narrow(TaxCalculator(TypeOf(i), texts[i].c_str())));
  }
  for (const Environment* environment : SettableEnvironments()) {
    int wrong = 0, changed = 0;
    for (std::size_t i = 0; i < Count; ++i) {
      const Outcome outcome = CallIn(*environment, TypeOf(i), texts[i].c_str());
      if (outcome.sentence != expected[i] && ++wrong <= 3) {
        const std::string text = levorant_test::Narrow(texts[i].c_str());
        ADD_FAILURE() << environment->name << ": income '" << text.substr(0, 80)
                      << "'\n  got:     " << outcome.sentence << "\n  default: " << expected[i];
      }
      if (!outcome.stateKept && ++changed <= 3) {
        ADD_FAILURE() << environment->name << ": " << outcome.stateChange;
      }
    }
    EXPECT_EQ(wrong, 0) << environment->name;
    EXPECT_EQ(changed, 0) << environment->name;
  }
}

// The estimate of a double as the hosts that hold incomes as doubles
// (Python, PostgreSQL's double precision, SQLite's REAL) take it: a call of
// its own, as theirs is, so that the compiler schedules it as in theirs.
[[gnu::noinline]] levorant::calculator::Estimate ReadEstimate(std::int32_t type, double read) {
  return levorant::calculator::ComputeReadEstimate(type, read);
}

// Incomes of every size in dollars and cents, and the doubles beside them:
// their rounding to single precision and their tax product both follow the
// rounding mode, so each must be made in the default state, not before or
// after it.
TEST(FpEnvironment, ReadEstimatesAreTheDefaultOnes) {
  levorant_test::Random random(0x0E57F10A);
  std::vector<double> reads;
  for (std::uint32_t cents = 1; cents < 1000000000; cents += 1 + random.Below(20000)) {
    const double read = cents / 100.0;
    reads.push_back(read);
    reads.push_back(std::nextafter(read, 0.0));
    reads.push_back(std::nextafter(read, 1e300));
  }
  std::vector<levorant::calculator::Estimate> expected;
  SetDefault();
  for (std::size_t i = 0; i < reads.size(); ++i)
    expected.push_back(ReadEstimate(TypeOf(i), reads[i]));
  for (const Environment* environment : SettableEnvironments()) {
    int wrong = 0, changed = 0;
    for (std::size_t i = 0; i < reads.size(); ++i) {
      environment->set();
      const ControlState before = ReadControl();
      const levorant::calculator::Estimate got = ReadEstimate(TypeOf(i), reads[i]);
      const bool kept = ReadControl() == before && !PendingX87Trap();
      SetDefault();
      const levorant::calculator::Estimate& want = expected[i];
      if ((got.income != want.income || got.tax != want.tax || got.bracket != want.bracket) &&
          ++wrong <= 3) {
        ADD_FAILURE() << environment->name << ": type " << TypeOf(i) << ", income " << reads[i]
                      << ": income " << got.income << ", tax " << got.tax << "; by default "
                      << want.income << ", " << want.tax;
      }
      if (!kept) ++changed;
    }
    EXPECT_EQ(wrong, 0) << environment->name << " of " << reads.size();
    EXPECT_EQ(changed, 0) << environment->name << ": calls that left another control state";
  }
}

}  // namespace
