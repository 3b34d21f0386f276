// Replays every input of a fuzz corpus through its fuzz target's checks,
// as part of the ordinary test suite (also under the sanitizers and
// valgrind): the seeds and every regression case kept from fuzzing stay
// checked without libFuzzer. A failed check prints the case and traps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Fewer inputs than this: the corpus is not where the build says.
#ifndef LEVORANT_FUZZ_CORPUS_MIN
#define LEVORANT_FUZZ_CORPUS_MIN 50
#endif

namespace {

TEST(FuzzCorpus, EveryInputPassesTheChecks) {
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(LEVORANT_FUZZ_CORPUS))
    if (entry.is_regular_file()) inputs.push_back(entry.path());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_GE(inputs.size(), std::size_t{LEVORANT_FUZZ_CORPUS_MIN})
      << "the corpus at " << LEVORANT_FUZZ_CORPUS << " is missing";

  for (const std::filesystem::path& input : inputs) {
    std::ifstream file(input, std::ios::binary);
    ASSERT_TRUE(file) << input;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    SCOPED_TRACE(input.filename().string());
    LLVMFuzzerTestOneInput(data.data(), data.size());
  }
  std::printf("replayed %zu corpus inputs\n", inputs.size());
}

}  // namespace
