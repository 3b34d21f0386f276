// Long check that ReadDecimal gives strtod's double, bit for bit, over
// generated decimal texts that reach every path of the reader (see
// TextGenerator), on all threads.
//
//   levorant_reader_proof [--threads N] [--texts COUNT] [--seed S]
//
// The texts are made in chunks, each from its own seed, so a run checks the
// same texts on any number of threads. Prints the first differences and
// exits 1 on any.
#include <cstdint>
#include <cstdio>
#include <string>

#include "conversion_checks.h"
#include "proof_driver.h"

int main(int argc, char** argv) {
  std::uint64_t threadsAsked = levorant_proof::HardwareThreads();
  std::uint64_t texts = 100000000;
  std::uint64_t seed = 20210101;
  levorant_proof::ReadProofOptions(
      argc, argv, {{"--threads", &threadsAsked}, {"--texts", &texts}, {"--seed", &seed}});
  const unsigned threads = levorant_proof::ProofThreads(threadsAsked);

  constexpr std::uint64_t Chunk = std::uint64_t{1} << 16;
  levorant_proof::Differences differences;
  const levorant_proof::Stopwatch stopwatch;
  const std::uint64_t checked = levorant_proof::CheckInChunks(threads, texts, Chunk, [&] {
    return [&](std::uint64_t first, std::uint64_t last) {
      levorant_proof::TextGenerator generator(seed * 1000003 + first / Chunk);
      double mine, theirs;
      for (std::uint64_t i = first; i < last; ++i) {
        const std::string text = generator.Next();
        if (levorant_proof::ReadsLikeStrtod(text, &mine, &theirs)) continue;
        differences.Report(1, "DIFFERENT \"%s\": ReadDecimal %a, strtod %a\n", text.c_str(), mine,
                           theirs);
      }
      return last - first;
    };
  });
  std::printf(
      "reader proof: %llu generated texts (seed %llu) checked on %u threads in %.1f s, %llu "
      "different\n",
      static_cast<unsigned long long>(checked), static_cast<unsigned long long>(seed), threads,
      stopwatch.Seconds(), static_cast<unsigned long long>(differences.Count()));
  return differences.Count() == 0 ? 0 : 1;
}
