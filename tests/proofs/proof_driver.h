// What the long proofs share: their command line, a pool of worker threads
// that take the items to check in chunks, and the differences they find.
//
// The command line is pairs of an option and a whole number ("--threads 8
// --stride 256"), each proof naming its own options. Anything else (an
// unknown option, a missing or malformed number) ends the program with its
// usage and status 2, so a mistyped option never runs a proof with its
// defaults.
#ifndef LEVORANT_TESTS_PROOFS_PROOF_DRIVER_H
#define LEVORANT_TESTS_PROOFS_PROOF_DRIVER_H

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

namespace levorant_proof {

struct ProofOption {
  const char* name;      // "--stride"
  std::uint64_t* value;  // set from the number that follows it
};

inline void ReadProofOptions(int argc, char** argv, std::initializer_list<ProofOption> options) {
  for (int i = 1; i < argc; i += 2) {
    const ProofOption* option = nullptr;
    for (const ProofOption& candidate : options) {
      if (std::strcmp(argv[i], candidate.name) == 0) option = &candidate;
    }
    bool valid =
        option != nullptr && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9';
    if (valid) {
      char* end = nullptr;
      errno = 0;
      const unsigned long long number = std::strtoull(argv[i + 1], &end, 10);
      valid = errno == 0 && *end == '\0';
      if (valid) *option->value = number;
    }
    if (!valid) {
      std::fprintf(stderr, "usage: %s", argv[0]);
      for (const ProofOption& candidate : options) std::fprintf(stderr, " [%s N]", candidate.name);
      std::fprintf(stderr, "\n");
      std::exit(2);
    }
  }
}

// The threads a proof runs on: the number asked for, at least one and at
// most 4096.
inline unsigned ProofThreads(std::uint64_t asked) noexcept {
  return asked == 0 ? 1u : static_cast<unsigned>(asked < 4096 ? asked : 4096);
}

// The machine's threads, the default of --threads.
inline std::uint64_t HardwareThreads() noexcept { return std::thread::hardware_concurrency(); }

// The differences that any thread finds: all counted, the first few
// printed, one line each, as they are found.
class Differences {
 public:
  // Counts `found` differences (one line's worth, such as the failures of
  // one chunk), and prints the line made from the printf format unless
  // enough lines have been printed.
#if defined(__GNUC__)
  __attribute__((format(printf, 3, 4)))
#endif
  void
  Report(std::uint64_t found, const char* format, ...) {
    if (count_.fetch_add(found) >= Printed) return;
    const std::lock_guard<std::mutex> lock(printing_);
    std::va_list arguments;
    va_start(arguments, format);
    std::vprintf(format, arguments);
    va_end(arguments);
  }

  std::uint64_t Count() const noexcept { return count_.load(); }

 private:
  static constexpr std::uint64_t Printed = 20;
  std::atomic<std::uint64_t> count_{0};
  std::mutex printing_;
};

// Checks the items 0 to count - 1 on `threads` threads. Each thread makes
// its own checker, on that thread, with makeChecker() (for state of its
// own: buffers, a floating-point environment), and hands it chunks of at
// most `chunk` consecutive items, as check(first, last) for the items
// first to last - 1, while any are left. A checker returns how many
// things it checked in its chunk; CheckInChunks returns the sum.
template <typename MakeChecker>
std::uint64_t CheckInChunks(unsigned threads, std::uint64_t count, std::uint64_t chunk,
                            MakeChecker makeChecker) {
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> checked{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      auto check = makeChecker();
      std::uint64_t mine = 0;
      for (std::uint64_t first; (first = next.fetch_add(chunk)) < count;) {
        mine += check(first, std::min(first + chunk, count));
      }
      checked.fetch_add(mine);
    });
  }
  for (std::thread& worker : workers) worker.join();
  return checked.load();
}

// Seconds since it was made, for the proofs' reports.
class Stopwatch {
 public:
  double Seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace levorant_proof

#endif
