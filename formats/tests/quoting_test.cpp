// The quoting of messages: every character that could act on a terminal, or
// hide or reorder what follows, shown as an escape, and a long text cut to its
// start and its length in characters.
#include "formats/quoting.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

TEST(AppendQuoted, ShowsEveryInvisibleOrControlCharacterAsAnEscape) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const Case cases[] = {
      {"100000", R"("100000")"},
      {"say \"9\"\\", R"("say \"9\"\\")"},
      {"\t\n\r\x1B[2J\x7F", R"("\t\n\r\x1B[2J\x7F")"},
      {"9\xC2\x9B", R"("9\u009B")"},  // C1: CSI
      {"1\xC2\xA0"
       "0",
       R"("1\u00A00")"},  // no-break space (Zs)
      {"1\xE2\x80\x8B"
       "0",
       R"("1\u200B0")"},  // zero-width space (Cf)
      {"\xE2\x80\xAE"
       "001",
       R"("\u202E001")"},                                 // right-to-left override
      {"\xE2\x81\xA6\xE2\x81\xA9", R"("\u2066\u2069")"},  // isolates
      {"\xC2\xAD\xEF\xBB\xBF", R"("\u00AD\uFEFF")"},      // soft hyphen, BOM
      {"\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},  // line, paragraph separators
      {"\xE3\x80\x80\xE2\x80\x83", R"("\u3000\u2003")"},  // ideographic space, em space
      {"\xF3\xA0\x80\x81", R"("\U000E0001")"},            // language tag (Cf)
      {"\xD8\x9C", R"("\u061C")"},                        // Arabic letter mark
      {"\xE2\x82\xAC\xEF\xBC\x91\xF0\x9F\x98\x80", "\"\xE2\x82\xAC\xEF\xBC\x91\xF0\x9F\x98\x80\""},
      {"\xFF"
       "75\xE2\x82",
       R"("\xFF75\xE2\x82")"},
      {std::string("5\0"
                   "0",
                   3),
       R"("5\x000")"},
  };
  for (const Case& c : cases) {
    std::string out;
    levorant::formats::AppendQuoted(c.text, out);
    EXPECT_EQ(out, c.quoted);
  }
}

TEST(AppendQuoted, CutsALongTextToItsStartAndLength) {
  using levorant::formats::QuotedLimit;
  using levorant::formats::QuotedStart;
  const std::string euro = "\xE2\x82\xAC";
  std::string out;
  levorant::formats::AppendQuoted(std::string(QuotedLimit, '5'), out);
  EXPECT_EQ(out, '"' + std::string(QuotedLimit, '5') + '"');

  // Characters, not bytes, count: each euro sign is one, each stray byte one.
  std::string text;
  for (std::size_t i = 0; i < QuotedLimit / 2; ++i) text += euro + "\xFF";
  out.clear();
  levorant::formats::AppendQuoted(text, out);
  std::string whole, start;
  for (std::size_t i = 0; i < QuotedLimit / 2; ++i) whole += euro + "\\xFF";
  for (std::size_t i = 0; i < QuotedStart / 2; ++i) start += euro + "\\xFF";
  EXPECT_EQ(out, '"' + whole + '"');
  text += "1";
  out.clear();
  levorant::formats::AppendQuoted(text, out);
  EXPECT_EQ(out, '"' + start + "\"... (" + std::to_string(QuotedLimit + 1) + " characters)");

  out.clear();
  levorant::formats::AppendQuoted(std::string(50000000, '5') + "x", out);
  EXPECT_EQ(out, '"' + std::string(QuotedStart, '5') + "\"... (50000001 characters)");
}

}  // namespace
