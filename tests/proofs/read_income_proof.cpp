// Proof that a host holding an income as a binary number may rate the
// number itself (ComputeReadEstimate) instead of writing the text that
// Python's str() writes for it and reading that (ComputeEstimate): the two
// give the same estimate, bit for bit.
//
//   levorant_read_income_proof [--threads N] [--stride S] [--near K]
//
// Floats: every S-th float32 bit pattern (the default, 1, checks all 2^32),
// each as the double of its value (a NumPy float32 reads as that double),
// and the doubles around its rounding boundary to the next float: the
// midpoint and the K doubles on either side of it (default 2), where the
// rounding of the read double to single would first go another way. The
// text of a double is the one Python's repr writes: its shortest digits
// that read back as it, in fixed notation from 1e-4 to below 1e16 and in
// exponent notation outside. Every read of a text must also give back the
// double exactly. Integers: the text of every S-th of a sample of 64-bit
// integers (powers of two and their neighbours, the float32 boundaries as
// integers, random ones) against the integer converted to double. Prints
// the first differences and exits 1 on any.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "calculator/default_fp_environment.h"
#include "calculator/estimate.h"
#include "number_text/decimal_reader.h"
#include "proof_driver.h"

namespace {

using levorant::calculator::BitsOf;
using levorant::calculator::Estimate;

// What Python's repr writes for a finite double (float_repr_style "short").
std::string PythonRepr(double value) {
  char scientific[64];
  const std::to_chars_result written = std::to_chars(scientific, scientific + sizeof scientific,
                                                     value, std::chars_format::scientific);
  std::string text(scientific, written.ptr);
  std::string sign;
  if (text[0] == '-') {
    sign = "-";
    text.erase(0, 1);
  }
  const std::size_t e = text.find('e');
  const int exponent = std::stoi(text.substr(e + 1));
  std::string digits = text.substr(0, e);
  if (digits.size() > 1) digits.erase(1, 1);  // the point after the first digit
  if (exponent < -4 || exponent >= 16) {
    std::string out = sign + digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return out + tail;
  }
  if (exponent < 0)
    return sign + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  const auto whole = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole) return sign + digits + std::string(whole - digits.size(), '0') + ".0";
  return sign + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

bool SameEstimate(const Estimate& a, const Estimate& b) {
  return BitsOf(a.income) == BitsOf(b.income) && BitsOf(a.tax) == BitsOf(b.tax) &&
         BitsOf(a.rate_percent) == BitsOf(b.rate_percent);
}

struct Checker {
  levorant_proof::Differences& differences;

  void Different(const std::string& what) { differences.Report(1, "DIFFERENT %s\n", what.c_str()); }

  // A finite double: its repr read back is itself, and rated the same.
  void Double(double value, levorant::brackets::FilingType type) {
    const std::string text = PythonRepr(value);
    const std::u16string units = Utf16(text);
    const double read = levorant::number_text::ReadDecimal(units.c_str());
    std::uint64_t readBits, valueBits;
    std::memcpy(&readBits, &read, sizeof readBits);
    std::memcpy(&valueBits, &value, sizeof valueBits);
    if (readBits != valueBits)
      Different("read of \"" + text + "\" is not the double it was written from");
    if (!SameEstimate(levorant::calculator::ComputeEstimate(type, units.c_str()),
                      levorant::calculator::ComputeReadEstimate(type, value))) {
      Different("estimate of \"" + text + "\" for filing type " + std::to_string(type));
    }
  }

  // An integer: the double nearest to it, as its decimal text reads.
  void Integer(long long value, levorant::brackets::FilingType type) {
    const std::u16string units = Utf16(std::to_string(value));
    double read;
    {
      const levorant::calculator::DefaultFpEnvironment defaultEnvironment;
      read = static_cast<double>(value);
    }
    if (!SameEstimate(levorant::calculator::ComputeEstimate(type, units.c_str()),
                      levorant::calculator::ComputeReadEstimate(type, read))) {
      Different("estimate of the integer " + std::to_string(value));
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t threadsAsked = levorant_proof::HardwareThreads();
  std::uint64_t stride = 1;
  std::uint64_t near = 2;
  levorant_proof::ReadProofOptions(
      argc, argv, {{"--threads", &threadsAsked}, {"--stride", &stride}, {"--near", &near}});
  const unsigned threads = levorant_proof::ProofThreads(threadsAsked);
  if (stride == 0) stride = 1;

  constexpr std::uint64_t Patterns = std::uint64_t{1} << 32;
  constexpr std::uint64_t Chunk = std::uint64_t{1} << 16;
  levorant_proof::Differences differences;
  Checker checker{differences};
  const levorant_proof::Stopwatch stopwatch;
  const std::uint64_t checked =
      levorant_proof::CheckInChunks(threads, (Patterns + stride - 1) / stride, Chunk, [&] {
        return [&](std::uint64_t first, std::uint64_t last) {
          std::uint64_t count = 0;
          for (std::uint64_t i = first; i < last; ++i) {
            const auto pattern = static_cast<std::uint32_t>(i * stride);
            const float value = levorant::calculator::FloatOf(pattern);
            if (!std::isfinite(value)) continue;  // str() writes "inf" or "nan": no number
            const auto type = static_cast<levorant::brackets::FilingType>(1 + (pattern >> 3) % 4);
            checker.Double(static_cast<double>(value), type);
            ++count;
            // The boundary towards the next float away from zero (beyond the
            // largest, where the rounding goes to infinity).
            const double here = static_cast<double>(value);
            const float after = levorant::calculator::FloatOf(pattern + 1);
            const double step = std::isfinite(after)
                                    ? static_cast<double>(after) - here
                                    : std::ldexp(std::signbit(value) ? -1.0 : 1.0, 104);
            const double midpoint = here + step / 2;
            checker.Double(midpoint, type);
            double below = midpoint, above = midpoint;
            for (std::uint64_t k = 0; k < near; ++k) {
              below = std::nextafter(below, here);
              above = std::nextafter(above, here + step);
              checker.Double(below, type);
              checker.Double(above, type);
            }
            count += 1 + 2 * near;
          }
          return count;
        };
      });

  // Integers: each power of two and its neighbours, the float32 boundaries
  // that lie on integers, and random ones (a fixed splitmix64 sequence).
  std::vector<long long> integers;
  for (int k = 0; k < 63; ++k) {
    const long long power = 1LL << k;
    for (long long d = -3; d <= 3; ++d) {
      integers.push_back(power + d);
      integers.push_back(-(power + d));
    }
    if (k >= 25) {
      // The midpoints between floats of [2^k, 2^(k+1)): spaced 2^(k-23).
      const long long ulp = 1LL << (k - 23);
      for (long long m = 0; m < 64; ++m) {
        const long long midpoint = power + m * ulp + ulp / 2;
        integers.push_back(midpoint - 1);
        integers.push_back(midpoint);
        integers.push_back(midpoint + 1);
      }
    }
  }
  integers.push_back(INT64_MAX);
  integers.push_back(INT64_MIN);
  std::uint64_t state = 0x9E3779B97F4A7C15u;
  for (int i = 0; i < 1 << 20; ++i) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    z ^= z >> 31;
    long long value;
    std::memcpy(&value, &z, sizeof value);
    integers.push_back(value >> (i % 40));  // every size
  }
  std::uint64_t integersChecked = 0;
  for (std::size_t i = 0; i < integers.size(); ++i) {
    checker.Integer(integers[i], static_cast<levorant::brackets::FilingType>(1 + i % 4));
    ++integersChecked;
  }

  std::printf(
      "%llu doubles of %s float32 patterns (stride %llu, %llu on each side of every boundary)"
      " and %llu integers, on %u threads, in %.1f s: %llu differences\n",
      static_cast<unsigned long long>(checked), stride == 1 ? "all 2^32" : "a sample of the",
      static_cast<unsigned long long>(stride), static_cast<unsigned long long>(near),
      static_cast<unsigned long long>(integersChecked), threads, stopwatch.Seconds(),
      static_cast<unsigned long long>(differences.Count()));
  return differences.Count() == 0 ? 0 : 1;
}
