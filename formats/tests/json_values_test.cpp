// JSON strings and amounts as every host writes them: the escapes, U+FFFD for
// what is not UTF-8, and amounts that a reader of doubles reads back as the
// float they came from.
#include "formats/json_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

struct StringSink {
  std::string text;
  void Append(std::string_view bytes) { text.append(bytes); }
  void Append(char byte) { text += byte; }
};

std::string Json(std::string_view utf8, bool* replaced = nullptr) {
  StringSink sink;
  const bool any = levorant::formats::AppendJsonString(utf8.data(), utf8.size(), sink);
  if (replaced != nullptr) *replaced = any;
  return sink.text;
}

std::string Json(std::u16string_view utf16, bool* replaced = nullptr) {
  StringSink sink;
  const bool any = levorant::formats::AppendJsonString(utf16.data(), utf16.size(), sink);
  if (replaced != nullptr) *replaced = any;
  return sink.text;
}

std::string Amount(std::string_view fixed) {
  char out[levorant::formats::JsonAmountRoom(64)];
  const char* const end = levorant::formats::WriteJsonAmount(fixed, out);
  EXPECT_LE(static_cast<std::size_t>(end - out), levorant::formats::JsonAmountRoom(fixed.size()));
  return std::string(static_cast<const char*>(out), end);
}

TEST(AppendJsonString, EscapesWhatJsonAndTerminalsNeedAndReplacesIllFormedUtf8) {
  struct Case {
    std::string utf8;
    std::string json;
    bool replaced;
  };
  const Case cases[] = {
      {"", R"("")", false},
      {"Doe, \"J\" \\ /", R"("Doe, \"J\" \\ /")", false},
      {"\t\n\r\b\f\x01\x1F\x7F", R"("\t\n\r\b\f\u0001\u001f\u007f")", false},
      {"a\xC2\x85z\xC2\x9F", R"("a\u0085z\u009f")", false},  // C1 controls
      {"\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80\"", false},
      {"1\xFF"
       "2",
       "\"1\xEF\xBF\xBD"
       "2\"",
       true},
      {"\xE2\x82", "\"\xEF\xBF\xBD\"", true},  // a cut sequence: one U+FFFD
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\"", true},  // a surrogate
      {"\xC0\xAF\"", "\"\xEF\xBF\xBD\xEF\xBF\xBD\\\"\"", true},            // overlong
  };
  for (const Case& c : cases) {
    bool replaced = false;
    EXPECT_EQ(Json(c.utf8, &replaced), c.json) << c.utf8;
    EXPECT_EQ(replaced, c.replaced) << c.utf8;
  }
}

TEST(AppendJsonString, WritesUtf16AsTheSameUtf8Does) {
  bool replaced = true;
  EXPECT_EQ(Json(u"Doe, \"J\"\t\u0085\u00A0\u20AC\U0001F600", &replaced),
            Json("Doe, \"J\"\t\xC2\x85\xC2\xA0\xE2\x82\xAC\xF0\x9F\x98\x80"));
  EXPECT_FALSE(replaced);
  // A lone surrogate, either half, at the end or inside.
  const char16_t lone[] = {u'1', 0xD800, u'2', 0xDC00, 0xD83D};
  EXPECT_EQ(Json(std::u16string_view(lone, 5), &replaced),
            "\"1\xEF\xBF\xBD"
            "2\xEF\xBF\xBD\xEF\xBF\xBD\"");
  EXPECT_TRUE(replaced);
  EXPECT_EQ(Json(u"\uFFFD", &replaced), "\"\xEF\xBF\xBD\"");
  EXPECT_FALSE(replaced);  // U+FFFD as it came is no replacement
}

TEST(WriteJsonAmount, KeepsAmountsBelowTwoToThe63AndGivesTheRestAnExponent) {
  struct Case {
    std::string fixed, json;
  };
  const Case cases[] = {
      {"0.00", "0.00"},
      {"-0.00", "-0.00"},
      {"22000.00", "22000.00"},
      {"-5000.25", "-5000.25"},
      {"9223371487098961920.00", "9223371487098961920.00"},   // the float below 2^63
      {"9223372036854775808.00", "9.223372036854775808e18"},  // 2^63
      {"-9223372036854775808.00", "-9.223372036854775808e18"},
      {"18446744073709551616.00", "1.8446744073709551616e19"},  // 2^64
      {"100000002004087734272.00", "1.00000002004087734272e20"},
      {"10000000000000000000000.00", "1e22"},
      {"10000000000000000000000.50", "1.00000000000000000000005e22"},
      {"340282346638528859811704183484516925440.00", "3.4028234663852885981170418348451692544e38"},
      {"inf", "1e999"},
      {"-inf", "-1e999"},
      {"nan", "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(Amount(c.fixed), c.json) << c.fixed;
}

// Every float's "%.2f" text, written as JSON and read back by a correctly
// rounded reader (strtod), is what the text reads as; from 2^24 up, where
// every float is whole and its text exact, that is the float exactly. Random
// bit patterns over the whole range, more of them where the exponent comes
// in, and the neighbours of 2^63 and 2^64.
TEST(WriteJsonAmount, ReadsBackAsTheTextAndWholeFloatsExactly) {
  std::mt19937 random(2021);
  std::uniform_int_distribution<std::uint32_t> bits;
  const auto check = [](float value) {
    char fixed[64];
    const int size = std::snprintf(fixed, sizeof fixed, "%.2f", static_cast<double>(value));
    ASSERT_GT(size, 0);
    const std::string json = Amount(std::string_view(fixed, static_cast<std::size_t>(size)));
    // JSON's grammar: no "+", a digit first.
    ASSERT_EQ(json.find('+'), std::string::npos) << json;
    ASSERT_TRUE(json[json[0] == '-'] >= '0' && json[json[0] == '-'] <= '9') << json;
    const double read = std::strtod(json.c_str(), nullptr);
    EXPECT_EQ(read, std::strtod(fixed, nullptr)) << fixed << " " << json;
    if (std::fabs(value) >= 0x1p24f) {
      EXPECT_EQ(read, static_cast<double>(value)) << json;
    }
    EXPECT_EQ(json.find('e') != std::string::npos, std::fabs(value) >= 0x1p63f) << json;
  };
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t pattern = bits(random);
    if (i % 2 == 1) pattern = (pattern & 0x80FFFFFFu) | ((190u + pattern % 64u) << 23);  // >= 2^63
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    if (std::isnan(value) || std::isinf(value)) continue;
    check(value);
  }
  for (const float edge : {0x1p63f, 0x1p64f, -0x1p63f, -0x1p64f, std::numeric_limits<float>::max(),
                           -std::numeric_limits<float>::max()}) {
    check(edge);
    check(std::nextafter(edge, 0.0f));
  }
}

}  // namespace
