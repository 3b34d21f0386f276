// Proof that a host's floating-point environment changes no sentence, over
// the single-precision values: for every (stride-th) float bit pattern,
// the float printed with nine significant digits (which reads back as
// that float) and the double halfway between it and the next float
// (which the rounding to single precision must settle, ties to even) are
// estimated in every environment that fp_environments.h sets, and each
// sentence must be the default environment's, each control state the one
// set. A call that traps ends the program.
//
//   levorant_fp_environment_proof [--threads N] [--stride S]
//
// Every float pattern (--stride 1) would be some 2^33 texts x 8 calls,
// about 14 CPU hours; the default stride 256 takes about 3 CPU minutes.
// Every power of two, the largest floats and the smallest subnormals, both
// signs, are checked with any stride. Prints the first differences and
// exits 1 on any.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "fp_environments.h"
#include "levorant.h"
#include "proof_driver.h"
#include "test_support.h"

namespace {

struct Texts {
  std::string shortest;  // reads back as the float
  std::string halfway;   // the double between it and the next float, or empty
};

Texts TextsOf(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  Texts texts;
  if (!std::isfinite(value)) return texts;
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
  texts.shortest = text;
  const float next = std::nextafter(value, value < 0 ? -std::numeric_limits<float>::infinity()
                                                     : std::numeric_limits<float>::infinity());
  // Halfway in double: exact, as doubles have 29 more bits. Past the
  // largest float the next one is infinity, and the halfway point is where
  // rounding overflows.
  const double far =
      std::isfinite(next) ? static_cast<double>(next) : std::ldexp(value < 0 ? -1.0 : 1.0, 128);
  const double halfway = (static_cast<double>(value) + far) / 2;
  std::snprintf(text, sizeof text, "%.17g", halfway);
  if (std::strtod(text, nullptr) == halfway) texts.halfway = text;
  // Otherwise (more digits than 17 for an exact halfway point) the
  // shortest text is enough for this pattern.
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t threadsAsked = levorant_proof::HardwareThreads();
  std::uint64_t stride = 256;
  levorant_proof::ReadProofOptions(argc, argv,
                                   {{"--threads", &threadsAsked}, {"--stride", &stride}});
  const unsigned threads = levorant_proof::ProofThreads(threadsAsked);
  if (stride == 0) stride = 1;

  // The patterns: every stride-th, then the powers of two, the largest
  // floats and the smallest subnormals, both signs.
  std::vector<std::uint32_t> extra;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) extra.push_back(exponent << 23);
  for (std::uint32_t k = 0; k < 64; ++k) {
    extra.push_back(0x7F7FFFFFu - k);
    extra.push_back(1 + k);
  }
  const std::size_t extraCount = extra.size();
  for (std::size_t i = 0; i < extraCount; ++i) extra.push_back(extra[i] | 0x80000000u);
  constexpr std::uint64_t Patterns = std::uint64_t{1} << 32;
  const std::uint64_t gridCount = (Patterns + stride - 1) / stride;
  const std::uint64_t total = gridCount + extra.size();

  // The environments this machine holds.
  std::vector<const levorant_test::Environment*> environments;
  for (const levorant_test::Environment& environment : levorant_test::Environments) {
    if (environment.set()) environments.push_back(&environment);
    levorant_test::SetDefault();
  }

  constexpr std::uint64_t Chunk = std::uint64_t{1} << 14;
  levorant_proof::Differences differences;
  const levorant_proof::Stopwatch stopwatch;
  const std::uint64_t texts = levorant_proof::CheckInChunks(threads, total, Chunk, [&] {
    levorant_test::SetDefault();  // each thread has its own state
    return [&, income = levorant_test::Text()](std::uint64_t first, std::uint64_t last) mutable {
      std::uint64_t count = 0;
      for (std::uint64_t n = first; n < last; ++n) {
        const auto bits = n < gridCount ? static_cast<std::uint32_t>(n * stride)
                                        : extra[static_cast<std::size_t>(n - gridCount)];
        const Texts made = TextsOf(bits);
        for (const std::string* text : {&made.shortest, &made.halfway}) {
          if (text->empty()) continue;
          ++count;
          income = levorant_test::AsciiText(*text);
          const auto type = static_cast<std::int32_t>(1 + bits % 4);
          const std::string expected = levorant_test::Narrow(TaxCalculator(type, income.c_str()));
          for (const levorant_test::Environment* environment : environments) {
            const levorant_test::Outcome outcome =
                levorant_test::CallIn(*environment, type, income.c_str());
            if (outcome.sentence == expected && outcome.stateKept) continue;
            differences.Report(
                1, "DIFFERENT 0x%08x \"%s\", type %d, %s:\n  %s\n  default: %s\n%s%s%s",
                static_cast<unsigned>(bits), text->c_str(), type, environment->name,
                outcome.sentence.c_str(), expected.c_str(), outcome.stateKept ? "" : "  ",
                outcome.stateChange.c_str(), outcome.stateKept ? "" : "\n");
          }
        }
      }
      return count;
    };
  });

  std::printf(
      "environment proof: one in %llu of the float bit patterns, every power of two, the largest "
      "and the smallest, %llu patterns, %llu texts, each in the default and %zu other "
      "environments, on %u threads in %.1f s, %llu different\n",
      static_cast<unsigned long long>(stride), static_cast<unsigned long long>(total),
      static_cast<unsigned long long>(texts), environments.size(), threads, stopwatch.Seconds(),
      static_cast<unsigned long long>(differences.Count()));
  if (environments.empty()) {
    std::printf("environment proof: this machine holds none of the environments\n");
    return 1;
  }
  return differences.Count() == 0 ? 0 : 1;
}
