// Proof that FormatFixed2 writes exactly what snprintf("%.2f") writes in
// the C locale, for every one of the 2^32 float bit patterns: both signs,
// zeros, subnormals, every normal value, the infinities and every NaN.
//
//   levorant_format_proof [--threads N] [--stride S]
//
// The default, --stride 1, checks all 2^32 patterns, the proof. --stride S
// checks every S-th pattern only (for a quick run or a small machine), and
// then also every power of two and every exact half cent (the odd
// multiples of 1/8), both signs: a sample, which the report says. Then the
// digit writer under FormatFixed2 is checked on every (S-th) number below
// 10^L for each of its lengths L = 3 to 9, with both fraction widths: the
// float patterns only run this machine's width. Prints the first
// differences and exits 1 on any.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "conversion_checks.h"
#include "proof_driver.h"

namespace {

using levorant_proof::Differences;

// Checks the patterns that pattern(i) gives for the items of a chunk.
template <typename Pattern>
auto PatternChecker(Differences& differences, Pattern pattern) {
  return [&differences, pattern] {
    return [&differences, pattern, mine = std::string(), theirs = std::string()](
               std::uint64_t first, std::uint64_t last) mutable {
      for (std::uint64_t i = first; i < last; ++i) {
        const std::uint32_t bits = pattern(i);
        if (levorant_proof::FormatsLikePrintf(bits, &mine, &theirs)) continue;
        differences.Report(1, "DIFFERENT 0x%08x: FormatFixed2 \"%s\", snprintf \"%s\"\n",
                           static_cast<unsigned>(bits), mine.c_str(), theirs.c_str());
      }
      return last - first;
    };
  };
}

using DigitCheck = std::uint64_t (*)(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t*);
constexpr DigitCheck DigitChecks[] = {
    levorant_proof::DigitFailures<3>, levorant_proof::DigitFailures<4>,
    levorant_proof::DigitFailures<5>, levorant_proof::DigitFailures<6>,
    levorant_proof::DigitFailures<7>, levorant_proof::DigitFailures<8>,
    levorant_proof::DigitFailures<9>};
constexpr int ShortestDigits = 3;

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t threadsAsked = levorant_proof::HardwareThreads();
  std::uint64_t stride = 1;
  levorant_proof::ReadProofOptions(argc, argv,
                                   {{"--threads", &threadsAsked}, {"--stride", &stride}});
  const unsigned threads = levorant_proof::ProofThreads(threadsAsked);
  if (stride == 0) stride = 1;

  constexpr std::uint64_t Patterns = std::uint64_t{1} << 32;
  constexpr std::uint64_t Chunk = std::uint64_t{1} << 20;
  Differences differences;
  const levorant_proof::Stopwatch floats;

  // Every stride-th pattern.
  std::uint64_t checked = levorant_proof::CheckInChunks(
      threads, (Patterns + stride - 1) / stride, Chunk,
      PatternChecker(differences,
                     [stride](std::uint64_t i) { return static_cast<std::uint32_t>(i * stride); }));
  if (stride != 1) {
    // Every power of two (fraction 0, each exponent), and every exact half
    // cent: n/8 for odd n, exact up to n < 2^24; both signs.
    std::vector<std::uint32_t> extra;
    for (std::uint32_t exponent = 0; exponent < 256; ++exponent) extra.push_back(exponent << 23);
    for (std::uint32_t n = 1; n < (1u << 24); n += 2) {
      const float half = static_cast<float>(n) / 8.0f;
      std::uint32_t bits;
      std::memcpy(&bits, &half, sizeof bits);
      extra.push_back(bits);
    }
    const std::size_t unsigned_count = extra.size();
    for (std::size_t i = 0; i < unsigned_count; ++i) extra.push_back(extra[i] | 0x80000000u);
    checked += levorant_proof::CheckInChunks(
        threads, extra.size(), Chunk,
        PatternChecker(differences, [&extra](std::uint64_t i) { return extra[i]; }));
  }
  const double floatSeconds = floats.Seconds();
  const bool all = stride == 1 && checked == Patterns;

  // The digit writer: every length, every (stride-th) number below 10^length.
  const levorant_proof::Stopwatch digits;
  Differences digitDifferences;
  std::uint64_t digitsChecked = 0;
  for (std::size_t k = 0; k < std::size(DigitChecks); ++k) {
    const int length = ShortestDigits + static_cast<int>(k);
    std::uint64_t limit = 1;
    for (int i = 0; i < length; ++i) limit *= 10;
    const DigitCheck check = DigitChecks[k];
    digitsChecked += levorant_proof::CheckInChunks(
        threads, (limit + stride - 1) / stride, Chunk, [&, length, limit, check] {
          return [&, length, limit, check](std::uint64_t first, std::uint64_t last) {
            const auto from = static_cast<std::uint32_t>(first * stride);
            const auto to = static_cast<std::uint32_t>(std::min(last * stride, limit));
            std::uint32_t failed = 0;
            const std::uint64_t failures =
                check(from, to, static_cast<std::uint32_t>(stride), &failed);
            if (failures != 0) {
              digitDifferences.Report(failures, "DIFFERENT digits of %u as %d digits\n",
                                      static_cast<unsigned>(failed), length);
            }
            return last - first;
          };
        });
  }
  std::printf(
      "digit writer: %llu numbers checked (stride %llu, lengths 3 to 9, %s fractions) "
      "in %.1f s, %llu different\n",
      static_cast<unsigned long long>(digitsChecked), static_cast<unsigned long long>(stride),
      levorant_proof::HasWideFraction ? "32- and 64-bit" : "32-bit", digits.Seconds(),
      static_cast<unsigned long long>(digitDifferences.Count()));

  if (all) {
    std::printf("format proof: all 2^32 float bit patterns checked on %u threads in %.1f s, ",
                threads, floatSeconds);
  } else {
    std::printf(
        "format proof: one in %llu of the 2^32 float bit patterns, every power of two and every "
        "exact half cent, %llu patterns in all, checked on %u threads in %.1f s (a sample: "
        "--stride 1 checks every pattern), ",
        static_cast<unsigned long long>(stride), static_cast<unsigned long long>(checked), threads,
        floatSeconds);
  }
  std::printf("%llu different\n", static_cast<unsigned long long>(differences.Count()));
  if (stride == 1 && !all) {
    std::printf("format proof: not every pattern was checked\n");
    return 1;
  }
  return differences.Count() == 0 && digitDifferences.Count() == 0 ? 0 : 1;
}
