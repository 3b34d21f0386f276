// Each thread has its own sentence. Many threads call TaxCalculator at the
// same time; each checks its own sentence right after every call and again
// just before its next call, after the other threads have been busy:
// nothing may be lost, cut short or mixed with another thread's sentence,
// and no two threads' storage may overlap. A call needs little stack
// however long its text: 10 million code units on a thread with a 512 KiB
// stack.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

#include "levorant.h"
#include "test_support.h"

namespace {

using levorant_test::AsciiText;
using levorant_test::Estimate;
using levorant_test::Narrow;
using levorant_test::Text;
using levorant_test::UnknownFilingType;

constexpr int Threads = 16;
constexpr int CallsPerThread = 10000;

struct Case {
  std::int32_t type;
  bool nullIncome;
  Text income;
  Text expected;
};

Text Expected(const std::string& sentence) { return AsciiText(sentence); }

// Sentences of different lengths and all three forms, so that a sentence
// written over another one, or a torn one, shows.
std::vector<Case> Cases() {
  std::vector<Case> cases = {
      {1, false, AsciiText("9950"), Expected(Estimate("9950.00", "995.00", "10.00"))},
      {1, false, AsciiText("9951"), Expected(Estimate("9951.00", "1194.12", "12.00"))},
      {1, false, AsciiText("523600.01"), Expected(Estimate("523600.00", "183260.00", "35.00"))},
      {1, false, AsciiText("523600.02"), Expected(Estimate("523600.03", "193732.02", "37.00"))},
      {1, false, AsciiText("-5000"), Expected(Estimate("-5000.00", "-500.00", "10.00"))},
      {1, false, AsciiText(""), Expected(Estimate("0.00", "0.00", "10.00"))},
      {1, false, AsciiText("50,000"), Expected(Estimate("50.00", "5.00", "10.00"))},
      {1, false, AsciiText("7.5e4 dollars"), Expected(Estimate("75000.00", "16500.00", "22.00"))},
      {2, false, AsciiText("100000"), Expected(Estimate("100000.00", "22000.00", "22.00"))},
      {3, false, AsciiText("400000"), Expected(Estimate("400000.00", "148000.00", "37.00"))},
      {4, false, AsciiText(" \t14200.5"), Expected(Estimate("14200.50", "1704.06", "12.00"))},
      {2, false, AsciiText("1e400"), Expected(Estimate("inf", "inf", "37.00"))},
      {4, false, AsciiText("-1e400"), Expected(Estimate("-inf", "-inf", "10.00"))},
      {1, false, levorant_test::ToText(u"\uFF11000"), Expected(Estimate("0.00", "0.00", "10.00"))},
      {0, false, AsciiText("1"), Expected(UnknownFilingType("0"))},
      {2147483647, false, AsciiText("5"), Expected(UnknownFilingType("2147483647"))},
      {-1, true, AsciiText(""), Expected(levorant_test::NoIncome)},
  };
  // A long text: the reader walks 3000 zeros before the number.
  cases.push_back({1, false, AsciiText(std::string(3000, '0') + "12345"),
                   Expected(Estimate("12345.00", "1481.40", "12.00"))});
  return cases;
}

struct ThreadReport {
  long calls = 0;
  long wrong = 0;
  long overwritten = 0;
  bool samePointer = true;
  const LevorantChar* pointer = nullptr;
  std::string firstFault;
};

void CallRepeatedly(int index, const std::vector<Case>& cases, std::atomic<int>& ready,
                    std::atomic<int>& done, ThreadReport& report) {
  // Start together, so the calls really overlap.
  ready.fetch_add(1);
  while (ready.load() < Threads) std::this_thread::yield();

  const Case* previous = nullptr;
  const LevorantChar* sentence = nullptr;
  for (int call = 0; call < CallsPerThread; ++call) {
    // Each thread walks the cases from its own offset and stride, so at any
    // moment the threads hold different sentences.
    const Case& c =
        cases[(static_cast<std::size_t>(index) +
               static_cast<std::size_t>(call) * static_cast<std::size_t>(index * 2 + 1)) %
              cases.size()];
    if (previous != nullptr && sentence != previous->expected) {
      if (report.overwritten++ == 0 && report.firstFault.empty())
        report.firstFault = "before the next call: " + Narrow(sentence);
    }
    sentence = TaxCalculator(c.type, c.nullIncome ? nullptr : c.income.c_str());
    ++report.calls;
    if (report.pointer == nullptr) report.pointer = sentence;
    report.samePointer &= sentence == report.pointer;
    if (sentence != c.expected) {
      if (report.wrong++ == 0 && report.firstFault.empty())
        report.firstFault = "right after the call: " + Narrow(sentence);
    }
    previous = &c;
  }
  if (previous != nullptr && sentence != previous->expected) ++report.overwritten;
  // Stay alive until every thread is done, so no two live threads could
  // have been given the same storage.
  done.fetch_add(1);
  while (done.load() < Threads) std::this_thread::yield();
}

// Each thread's storage is the whole LEVORANT_RESULT_CAPACITY units that the
// interface promises: no two of them overlap.
bool Apart(const LevorantChar* a, const LevorantChar* b) {
  const auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
  return (x > y ? x - y : y - x) >= LEVORANT_RESULT_CAPACITY * sizeof(LevorantChar);
}

TEST(Stress, ConcurrentCallsKeepEachThreadsSentence) {
  // The main thread's sentence must survive everything the others do.
  const LevorantChar* mine = TaxCalculator(7, AsciiText("1").c_str());
  const std::string mineText = Narrow(mine);
  EXPECT_EQ(mineText, UnknownFilingType("7"));

  const std::vector<Case> cases = Cases();
  std::vector<ThreadReport> reports(Threads);
  std::atomic<int> ready{0};
  std::atomic<int> done{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < Threads; ++i)
    threads.emplace_back(CallRepeatedly, i, std::cref(cases), std::ref(ready), std::ref(done),
                         std::ref(reports[static_cast<std::size_t>(i)]));
  for (std::thread& t : threads) t.join();

  long calls = 0;
  for (int i = 0; i < Threads; ++i) {
    const ThreadReport& r = reports[static_cast<std::size_t>(i)];
    SCOPED_TRACE("thread " + std::to_string(i));
    EXPECT_EQ(r.calls, CallsPerThread);
    EXPECT_EQ(r.wrong, 0) << r.firstFault;
    EXPECT_EQ(r.overwritten, 0) << r.firstFault;
    EXPECT_TRUE(r.samePointer) << "a thread's sentence moved between calls";
    for (int j = 0; j < i; ++j)
      EXPECT_TRUE(Apart(r.pointer, reports[static_cast<std::size_t>(j)].pointer))
          << "threads " << j << " and " << i << " share or overlap one sentence";
    EXPECT_TRUE(Apart(r.pointer, mine)) << "the thread's and the main thread's sentences overlap";
    calls += r.calls;
  }
  EXPECT_EQ(calls, static_cast<long>(Threads) * CallsPerThread);
  EXPECT_EQ(Narrow(mine), mineText);
  // The main thread's storage too is the same for every call and every kind
  // of sentence.
  EXPECT_EQ(TaxCalculator(1, nullptr), mine);
  EXPECT_EQ(TaxCalculator(1, AsciiText("1").c_str()), mine);
  std::printf("stress: %d threads x %d calls = %ld calls checked\n", Threads, CallsPerThread,
              calls);
}

struct LongCase {
  const char* name;
  Text text;
  std::string expected;
  std::string actual;
};

void RunLongCases(std::vector<LongCase>& cases) {
  for (LongCase& c : cases) c.actual = Narrow(TaxCalculator(1, c.text.c_str()));
}

#if defined(_WIN32)
// A thread procedure is WINAPI, which a lambda cannot be on 32-bit x86.
DWORD WINAPI RunLongCasesThread(LPVOID data) {
  RunLongCases(*static_cast<std::vector<LongCase>*>(data));
  return 0;
}
#endif

// Runs RunLongCases on a new thread with a 512 KiB stack.
void RunOnSmallStack(std::vector<LongCase>& cases) {
  constexpr std::size_t StackSize = 512 * 1024;
#if defined(_WIN32)
  HANDLE thread = CreateThread(nullptr, StackSize, RunLongCasesThread, &cases,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  ASSERT_NE(thread, nullptr);
  ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
  DWORD code = 1;
  ASSERT_TRUE(GetExitCodeThread(thread, &code));
  CloseHandle(thread);
  ASSERT_EQ(code, 0u);
#else
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, StackSize), 0);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        RunLongCases(*static_cast<std::vector<LongCase>*>(data));
        return nullptr;
      },
      &cases);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(created, 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
#endif
}

TEST(LongText, TenMillionUnitsOnASmallStack) {
  constexpr std::size_t Length = 10'000'000;
  const std::string tie = "16777217.00000000186264514923095703125";
  std::vector<LongCase> cases;
  cases.push_back({"digits",
                   AsciiText(std::string(Length - 5, '0') + "75000"),
                   Estimate("75000.00", "16500.00", "22.00"),
                   {}});
  cases.push_back({"spaces then digits",
                   AsciiText(std::string(Length - 5, ' ') + "75000"),
                   Estimate("75000.00", "16500.00", "22.00"),
                   {}});
  cases.push_back({"zeros then a digit after the point",
                   AsciiText("0." + std::string(Length, '0') + "1"),
                   Estimate("0.00", "0.00", "10.00"),
                   {}});
  // Halfway between two doubles, decided by the very last digit.
  cases.push_back({"a tie decided by the last digit",
                   AsciiText(tie + std::string(Length, '0') + "1"),
                   Estimate("16777218.00", "6207570.50", "37.00"),
                   {}});
  cases.push_back({"a scale set by millions of digits",
                   AsciiText("1" + std::string(Length, '0') + "e-9999995"),
                   Estimate("100000.00", "24000.00", "24.00"),
                   {}});
  cases.push_back(
      {"many nines", AsciiText(std::string(Length, '9')), Estimate("inf", "inf", "37.00"), {}});
  RunOnSmallStack(cases);
  for (const LongCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

}  // namespace
