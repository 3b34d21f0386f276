// A sampled run of the conversion proofs, quick enough for every target and
// for valgrind: FormatFixed2 against snprintf("%.2f") on every power of two,
// every exact half cent below 2^13 and a stride through the rest, and random
// bit patterns; ReadDecimal against strtod on generated texts. The
// exhaustive run is levorant_format_proof, the long one levorant_reader_proof.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "conversion_checks.h"

namespace {

std::uint32_t BitsOf(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Checks each pattern and reports the first few that differ.
void ExpectFormatsLikePrintf(const std::vector<std::uint32_t>& patterns) {
  int failures = 0;
  std::string mine, theirs;
  for (const std::uint32_t bits : patterns) {
    if (levorant_proof::FormatsLikePrintf(bits, &mine, &theirs)) continue;
    ADD_FAILURE() << "bits 0x" << std::hex << bits << ": FormatFixed2 \"" << mine << "\", snprintf \""
                  << theirs << "\"";
    if (++failures == 10) return;
  }
}

TEST(FormatFixed2Sample, PowersOfTwoAndSpecialValues) {
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t sign = 0; sign < 2; ++sign) {
    for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
      patterns.push_back(sign << 31 | exponent << 23);        // 2^e, zero, infinity
      patterns.push_back(sign << 31 | exponent << 23 | 1);    // just above
      patterns.push_back(sign << 31 | exponent << 23 | 0x7FFFFF);  // just below the next
    }
    for (std::uint32_t bit = 0; bit < 23; ++bit) patterns.push_back(sign << 31 | 1u << bit);  // subnormal
  }
  ExpectFormatsLikePrintf(patterns);
}

TEST(FormatFixed2Sample, ExactHalfCents) {
  // The floats that lie exactly halfway between two cents are the odd
  // multiples of 1/8 (x.125, x.375, x.625, x.875); they need 24 bits up to
  // 2^21. All of them below 2^13, then every 1001st, and their neighbours.
  std::vector<std::uint32_t> patterns;
  for (std::uint32_t n = 1; n < (1u << 24); n += n < (1u << 16) ? 2 : 2002) {
    const std::uint32_t bits = BitsOf(static_cast<float>(n) / 8.0f);
    for (const std::uint32_t b : {bits, bits - 1, bits + 1, bits | 0x80000000u}) patterns.push_back(b);
  }
  ExpectFormatsLikePrintf(patterns);
}

TEST(FormatFixed2Sample, RandomBitPatterns) {
  std::mt19937 random(2021);
  std::vector<std::uint32_t> patterns(30000);
  for (std::uint32_t& b : patterns) b = static_cast<std::uint32_t>(random());
  // Amounts a sentence shows most: up to a few million dollars, to the cent.
  std::uniform_real_distribution<float> amounts(-3e6f, 3e6f);
  for (int i = 0; i < 30000; ++i) patterns.push_back(BitsOf(amounts(random)));
  ExpectFormatsLikePrintf(patterns);
}

TEST(ReadDecimalSample, GeneratedTextsReadLikeStrtod) {
  levorant_proof::TextGenerator generator(7);
  int failures = 0;
  double mine, theirs;
  for (int i = 0; i < 20000 && failures < 10; ++i) {
    const std::string text = generator.Next();
    if (levorant_proof::ReadsLikeStrtod(text, &mine, &theirs)) continue;
    ADD_FAILURE() << "\"" << text << "\": ReadDecimal " << std::hexfloat << mine << ", strtod " << theirs;
    ++failures;
  }
}

}  // namespace
