// The host's stages from the inside: the UTF-8 <-> UTF-16 block paths against
// the one-character paths over generated texts, each fast path held to its
// rule in fast_paths.h (wherever a block may start or stop, with buffers of
// exactly the room the rule gives, so that AddressSanitizer and valgrind catch
// a read past it and a guard catches a write), and the line reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_input.h"
#include "formats/utf8_characters.h"
#include "lines/input.h"
#include "lines/record_formats.h"
#include "streams/fast_paths.h"
#include "streams/utf8.h"

namespace {

using Utf16String = std::basic_string<LevorantChar>;
using levorant::cli::DecodeSlack;
using levorant::cli::LinePadding;

// A literal as code units of the host's type (wchar_t on Windows).
Utf16String Units(std::u16string_view text) { return Utf16String(text.begin(), text.end()); }

Utf16String Decoded(std::string_view utf8) {
  Utf16String out(utf8.size() + DecodeSlack, LevorantChar{0});
  out.resize(levorant::cli::DecodeUtf8(utf8, out.data()));
  return out;
}

std::string Encoded(const Utf16String& text) {
  std::string out(levorant::cli::Utf8Room(text.size()), '\0');
  out.resize(static_cast<std::size_t>(
      levorant::cli::EncodeUtf8(text.data(), text.size(), out.data()) - out.data()));
  return out;
}

// The text decoded one character at a time, through NextCharacter alone, and
// whether every character was well-formed.
Utf16String DecodeByCharacters(const std::string& utf8, bool& well_formed) {
  Utf16String out;
  std::size_t i = 0;
  well_formed = true;
  while (i < utf8.size()) {
    char32_t c = 0;
    if (!levorant::formats::NextCharacter(utf8, i, c)) well_formed = false;
    if (c < 0x10000) {
      out.push_back(static_cast<LevorantChar>(c));
    } else {
      out.push_back(static_cast<LevorantChar>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<LevorantChar>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

// Texts made of runs of ASCII digits, NULs, newlines, well-formed sequences of
// every length and stray or cut-off bytes.
std::string GeneratedText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {"1",
                                                  "0123456789abcdef",
                                                  "7.5e4 ",
                                                  std::string(1, '\0'),
                                                  "\n",
                                                  "\r",
                                                  "\xC3\xA9",
                                                  "\xE2\x82\xAC",
                                                  "\xF0\x9F\x98\x80",
                                                  "\xEF\xBF\xBD",
                                                  "\x80",
                                                  "\xBF",
                                                  "\xC0\xAF",
                                                  "\xC3",
                                                  "\xE2\x82",
                                                  "\xED\xA0\x80",
                                                  "\xF4\x90\x80\x80",
                                                  "\xF0\x9F\x98",
                                                  "\xFF",
                                                  "\xFE"};
  std::string text;
  const int count = std::uniform_int_distribution<int>(0, 24)(random);
  for (int i = 0; i < count; ++i) {
    text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
  }
  return text;
}

// Output units the decoder may store (the text's bytes and DecodeSlack), then
// a guard that it must leave as it was.
constexpr std::size_t Guard = 8;
constexpr LevorantChar GuardUnit = 0xA5A5;

void ExpectGuardKept(const std::vector<LevorantChar>& out, std::size_t size, const char* what) {
  for (std::size_t i = size + DecodeSlack; i < out.size(); ++i) {
    ASSERT_EQ(out[i], GuardUnit) << what << " stored past its slack, unit " << i;
  }
}

// Rules 1 and 2: the decoder reads a line's padding and no more, and stores no
// more than its slack.
TEST(Utf8Decode, BlocksEqualOneCharacterAtATimeWithinTheirSlack) {
  std::mt19937 random(9);
  for (int round = 0; round < 20000; ++round) {
    const std::string text = GeneratedText(random);
    bool expected_well_formed = true;
    const Utf16String expected = DecodeByCharacters(text, expected_well_formed);

    std::vector<LevorantChar> out(text.size() + DecodeSlack + Guard, GuardUnit);
    const std::size_t units = levorant::cli::DecodeUtf8(text, out.data());
    ASSERT_EQ(Utf16String(out.data(), units), expected) << "DecodeUtf8, round " << round;
    ASSERT_EQ(levorant::formats::IsWellFormedUtf8(text), expected_well_formed) << "round " << round;
    ExpectGuardKept(out, text.size(), "DecodeUtf8");

    // Padded: the text at the end of a heap block of exactly its bytes and the
    // padding; whatever the padding holds, newlines and high bytes included,
    // must not count.
    const std::unique_ptr<char[]> padded(new char[text.size() + LinePadding]);
    std::memcpy(padded.get(), text.data(), text.size());
    for (std::size_t i = 0; i < LinePadding; ++i) {
      padded[text.size() + i] = "\n\x80\xC3"[std::uniform_int_distribution<int>(0, 2)(random)];
    }
    std::fill(out.begin(), out.end(), GuardUnit);
    const std::size_t padded_units =
        levorant::cli::DecodeUtf8Padded(std::string_view(padded.get(), text.size()), out.data());
    ASSERT_EQ(Utf16String(out.data(), padded_units), expected)
        << "DecodeUtf8Padded, round " << round;
    ExpectGuardKept(out, text.size(), "DecodeUtf8Padded");
  }
}

TEST(Utf8Decode, IllFormedSequencesPerMaximalSubpart) {
  EXPECT_EQ(Decoded("\xED\xA0\x80"
                    "1"),
            Units(u"\uFFFD\uFFFD\uFFFD1"));
  EXPECT_EQ(Decoded("\xE2\x82"
                    "5"),
            Units(u"\uFFFD5"));
  EXPECT_EQ(Decoded("\xF0\x9F\x98\x80"), Units(u"\U0001F600"));
  EXPECT_EQ(Decoded("\xC0\xAF"), Units(u"\uFFFD\uFFFD"));
}

TEST(Utf8Encode, SurrogatesAndLoneSurrogates) {
  EXPECT_EQ(Encoded({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
  EXPECT_EQ(Encoded({'5', 0xD83D}), "5\xEF\xBF\xBD");
  EXPECT_EQ(Encoded({0xD83D, '5'}),
            "\xEF\xBF\xBD"
            "5");
  EXPECT_EQ(Encoded({0xDE00, '5'}),
            "\xEF\xBF\xBD"
            "5");
  EXPECT_EQ(Encoded({0xE9, 0x20AC, 0xFFFF}), "\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF");
  // A count that ends inside a pair leaves a lone high surrogate.
  EXPECT_EQ(Encoded({0xD83D}), "\xEF\xBF\xBD");
}

// Rule 3: each text at the end of a heap block of exactly the units it may
// read, so that a block read past them is caught by AddressSanitizer and
// valgrind; and no byte stored past the room.
TEST(CopyAsciiPrefix, StopsAtTheFirstOtherUnitWithinWhatItMayRead) {
  const LevorantChar stops[] = {0, 0x80, 0xFF, 0x100, 0x7FFF, 0x8000, 0xD800, 0xFFFF};
  for (std::size_t length = 0; length <= 150; ++length) {
    for (const LevorantChar stop : stops) {
      for (const std::size_t beyond : {std::size_t{0}, std::size_t{1}, std::size_t{15},
                                       std::size_t{16}, std::size_t{31}, std::size_t{40}}) {
        // The text, the stop, the terminator, and `beyond` more units.
        const std::size_t readable = length + 2 + beyond;
        const std::unique_ptr<LevorantChar[]> text(new LevorantChar[readable]);
        for (std::size_t i = 0; i < readable; ++i)
          text[i] = static_cast<LevorantChar>('0' + i % 75);
        text[length] = stop;
        text[length + 1] = 0;
        for (const std::size_t room : {std::size_t{0}, std::size_t{15}, std::size_t{32},
                                       std::size_t{100}, std::size_t{256}}) {
          std::vector<char> out(room + Guard, '#');
          const std::size_t copied =
              levorant::cli::CopyAsciiPrefix(text.get(), readable, out.data(), room);
          const std::size_t expected = length < room ? length : room;
          ASSERT_EQ(copied, expected) << "length " << length << " stop " << stop << " beyond "
                                      << beyond << " room " << room;
          for (std::size_t i = 0; i < copied; ++i) {
            ASSERT_EQ(out[i], static_cast<char>(text[i])) << "unit " << i;
          }
          for (std::size_t i = room; i < out.size(); ++i) ASSERT_EQ(out[i], '#') << "byte " << i;
        }
      }
    }
  }
}

// Rule 3 on the library's own storage: a sentence read in blocks of
// SentenceReadable units comes out whole.
TEST(CopyAsciiPrefix, ReadsASentenceOfTheLibraryWhole) {
  const LevorantChar income[] = {'5', '0', '0', '0', '0', 0};
  const LevorantChar* const sentence = TaxCalculator(LEVORANT_SINGLE, income);
  char out[levorant::cli::SentenceAsciiRun];
  const std::size_t copied =
      levorant::cli::CopyAsciiPrefix(sentence, levorant::cli::SentenceReadable, out, sizeof out);
  EXPECT_EQ(std::string(out, copied),
            "The income taxes on a yearly income of $50000.00 is $11000.00 with a 22.00 % tax "
            "bracket rate.");
  EXPECT_EQ(sentence[copied], 0);
}

TEST(IncomeDecoder, TextsInBothFormsAndLongerTextsGrowTheBuffer) {
  levorant::cli::IncomeDecoder decoder;
  for (const std::size_t length : {std::size_t{5}, std::size_t{5000}, std::size_t{20}}) {
    const std::string typed = std::string(length, '7') + "\xE2\x82\xAC";
    levorant::cli::IncomeText text = decoder.Argument(typed);
    EXPECT_EQ(text.typed, typed);
    EXPECT_EQ(Utf16String(text.utf16), Utf16String(length, '7') + Units(u"\u20AC"));
    EXPECT_EQ(text.units, length + 1);
    // A line is followed by the padding that LineReader gives it.
    const std::string padded =
        typed.substr(0, length) + "\xE2\x82" + std::string(LinePadding, '\n');
    text = decoder.Line(std::string_view(padded.data(), length + 2));
    EXPECT_EQ(Utf16String(text.utf16), Utf16String(length, '7') + Units(u"\uFFFD"));
  }
}

// Every line of the input, each read with the LinePadding bytes after it.
std::vector<std::string> ReadLines(std::string bytes, std::size_t chunk) {
  levorant::test::ChunkedInput input{std::move(bytes), chunk};
  levorant::test::chunked_input = &input;
  levorant::cli::LineReader reader(levorant::test::ReadChunked);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line) == levorant::cli::LineReader::Status::Line) {
    // Rule 1: the padding is readable (AddressSanitizer and valgrind check).
    volatile char padding = 0;
    for (std::size_t i = 0; i < LinePadding; ++i) padding = line.data()[line.size() + i];
    static_cast<void>(padding);
    lines.emplace_back(line);
  }
  levorant::test::chunked_input = nullptr;
  return lines;
}

TEST(LineReader, LinesOfEveryLengthAroundItsBlocks) {
  // Lengths around a block and around the first buffer (64 KiB), which a
  // longer line makes grow.
  std::vector<std::string> expected;
  std::string input;
  const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 65535, 65536, 65537, 3, 200000, 2};
  for (const std::size_t length : lengths) {
    expected.push_back(std::string(length, static_cast<char>('0' + length % 10)));
    input += expected.back() + (length % 2 ? "\r\n" : "\n");
  }
  for (const std::size_t chunk : {std::size_t{1} << 30, std::size_t{4096}, std::size_t{7}}) {
    EXPECT_EQ(ReadLines(input, chunk), expected) << "reads of " << chunk;
  }
  EXPECT_EQ(ReadLines("5\n6", 3), (std::vector<std::string>{"5", "6"}));
}

TEST(LineReader, SkipsAByteOrderMarkAtTheVeryStartOnly) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBF"
       "100\n5\n",
       {"100", "5"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\n", {""}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF"
       "5",
       {"\xEF\xBB\xBF"
        "5"}},
      {"5\n\xEF\xBB\xBF"
       "6",
       {"5",
        "\xEF\xBB\xBF"
        "6"}},
      {"\xEF\xBB", {"\xEF\xBB"}},
      {"\xEF\xBB\n1", {"\xEF\xBB", "1"}},
      {"\xEF\n", {"\xEF"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
      EXPECT_EQ(ReadLines(c.input, chunk), c.lines)
          << "input " << c.input << ", reads of " << chunk;
    }
  }
}

}  // namespace
