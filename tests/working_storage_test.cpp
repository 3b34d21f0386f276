// The working storage of a call does not grow with the text: the stack a
// call reaches down to is measured by painting stack with a pattern
// beforehand and finding the lowest byte that the call changed. Texts of
// 1 MiB take no more stack than texts of 1 KiB of the same kind, and no
// call comes anywhere near the size of a copy of a long text.
//
// Each system's threads are measured the way it allows: with POSIX threads
// the whole stack of a fresh thread, which the test provides; on Windows a
// region of a fresh thread's own stack below the measuring frame, painted
// from the top down, one byte after another, so that a stack that grows
// page by page behind a guard page grows in order.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <sys/mman.h>
#endif

#include "levorant.h"
#include "long_text_kinds.h"
#include "test_support.h"

namespace {

using levorant_test::AsciiText;
using levorant_test::LongTextKind;
using levorant_test::LongTextKinds;
using levorant_test::Text;

constexpr unsigned char Paint = 0xA5;

struct Job {
  std::int32_t type;
  const LevorantChar* income;
  LevorantChar first;
  std::size_t reached;
};

#if defined(_WIN32)

constexpr std::size_t ThreadStack = std::size_t{1} << 20;
constexpr std::size_t Painted = std::size_t{256} << 10;
// The region below the measuring frame holds nothing but the call: texts
// of one kind reach the very same depth.
constexpr std::size_t Slack = 0;

// Paints the region just below the stack pointer, calls once, and returns
// how far below the stack pointer the call wrote (Painted if it reached the
// bottom of the region).
__attribute__((noinline)) std::size_t Measure(Job& job) {
  std::uintptr_t sp;
#if defined(__x86_64__)
  __asm__ volatile("mov %%rsp, %0" : "=r"(sp));
#elif defined(__i386__)
  __asm__ volatile("mov %%esp, %0" : "=r"(sp));
#elif defined(__aarch64__)
  __asm__ volatile("mov %0, sp" : "=r"(sp));
#else
#error "the stack pointer of this processor"
#endif
  unsigned char* const top = reinterpret_cast<unsigned char*>(sp);
  for (std::size_t i = 1; i <= Painted; ++i) *static_cast<volatile unsigned char*>(top - i) = Paint;

  job.first = TaxCalculator(job.type, job.income)[0];

  const unsigned char* bottom = top - Painted;
  std::size_t untouched = 0;
  while (untouched < Painted &&
         *static_cast<const volatile unsigned char*>(bottom + untouched) == Paint) {
    ++untouched;
  }
  return Painted - untouched;
}

DWORD WINAPI RunJob(LPVOID argument) {
  Job* job = static_cast<Job*>(argument);
  // The thread's sentence storage is set up on its first call; that is
  // the thread's cost, not a call's.
  TaxCalculator(1, AsciiText("1").c_str());
  job->reached = Measure(*job);
  return 0;
}

// Bytes of stack that one call on a fresh thread reaches; 0 if the thread
// did not run or the call gave no sentence.
std::size_t StackReached(std::int32_t type, const Text& income) {
  Job job{type, income.c_str(), 0, 0};
  HANDLE thread =
      CreateThread(nullptr, ThreadStack, RunJob, &job, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return 0;
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  return job.first == L'T' ? job.reached : 0;
}

#else

constexpr std::size_t StackSize = std::size_t{1} << 20;
// The whole stack holds the thread's own start-up too: texts of one kind
// reach the same depth give or take a little, for an emulator, where the
// start-up may vary.
constexpr std::size_t Slack = 256;

void* RunJob(void* argument) {
  Job* job = static_cast<Job*>(argument);
  job->first = TaxCalculator(job->type, job->income)[0];
  return nullptr;
}

// Bytes of its stack that one call on a fresh thread reaches (the thread's
// own start-up and its thread-local storage, which glibc keeps at the top
// of a caller-provided stack, included: the same for every call); 0 if the
// thread did not run or the call gave no sentence.
std::size_t StackReached(std::int32_t type, const Text& income) {
  void* const base =
      mmap(nullptr, StackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return 0;
  std::memset(base, Paint, StackSize);

  Job job{type, income.c_str(), 0, 0};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstack(&attributes, base, StackSize);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, RunJob, &job) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    munmap(base, StackSize);
    return 0;
  }
  pthread_join(thread, nullptr);

  const auto* bytes = static_cast<const unsigned char*>(base);
  std::size_t lowest = 0;
  while (lowest < StackSize && bytes[lowest] == Paint) ++lowest;
  munmap(base, StackSize);
  return job.first == u'T' ? StackSize - lowest : 0;
}

#endif

TEST(WorkingStorage, SameStackForEveryLength) {
  // Bind every symbol the calls and the threads need before measuring:
  // lazy binding runs once, on the stack of whoever calls first.
  for (const LongTextKind& kind : LongTextKinds) TaxCalculator(1, kind.make(2000).c_str());
  StackReached(1, LongTextKinds[0].make(2000));

  for (const LongTextKind& kind : LongTextKinds) {
    const std::size_t kibi = StackReached(1, kind.make(std::size_t{1} << 10));
    const std::size_t mebi = StackReached(1, kind.make(std::size_t{1} << 20));
    ASSERT_NE(kibi, 0u) << kind.name << ": the measuring thread did not run";
    // The same path takes the same frames.
    EXPECT_TRUE(mebi <= kibi + Slack && kibi <= mebi + Slack)
        << kind.name << ": 1 KiB texts reach " << kibi << " bytes of stack, 1 MiB texts " << mebi;
    // Far below a copy of the text (2 MiB of UTF-16).
    EXPECT_LT(mebi, std::size_t{64} << 10) << kind.name;
  }
}

TEST(WorkingStorage, ShortIncomesStaySmall) {
  for (const char* income : {"50000", "523600.02", "-1e400", "16777217.000000001", "abc"}) {
    const std::size_t reached = StackReached(1, AsciiText(income));
    EXPECT_NE(reached, 0u) << income;
    EXPECT_LT(reached, std::size_t{64} << 10) << income;
  }
}

}  // namespace
