// CSV and TSV fields as every host writes them: one rule for quoting, the
// same for UTF-8 and UTF-16 text, and TSV's escapes.
#include "formats/delimited_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StringSink {
  std::string text;
  void Append(std::string_view bytes) { text.append(bytes); }
  void Append(char byte) { text += byte; }
};

std::string Csv(std::string_view utf8) {
  StringSink sink;
  levorant::formats::AppendCsvField(utf8.data(), utf8.size(), sink);
  return sink.text;
}

std::string Csv(std::u16string_view utf16) {
  StringSink sink;
  levorant::formats::AppendCsvField(utf16.data(), utf16.size(), sink);
  return sink.text;
}

TEST(AppendCsvField, QuotesByOneRuleForUtf8AndUtf16) {
  struct Case {
    std::u16string text;
    std::string csv;
  };
  const Case cases[] = {
      {u"", ""},
      {u"100000", "100000"},
      {u"1 000", "1 000"},  // a space inside stays bare
      {u" 5", "\" 5\""},
      {u"5 ", "\"5 \""},
      {u"\t5", "\"\t5\""},
      {u"Doe, J", "\"Doe, J\""},
      {u"say \"9\"", "\"say \"\"9\"\"\""},
      {u"\"", "\"\"\"\""},
      {u"a\nb", "\"a\nb\""},
      {u"a\rb", "\"a\rb\""},
      {u"a\x1B[2J", "\"a\x1B[2J\""},
      {u"a\x7F", "\"a\x7F\""},
      {u"a\u0085", "\"a\xC2\x85\""},  // a C1 control
      {u"\u00A0\u20AC5\U0001F600",
       "\xC2\xA0\xE2\x82\xAC"
       "5\xF0\x9F\x98\x80"},  // no control
  };
  for (const Case& c : cases) EXPECT_EQ(Csv(c.text), c.csv);
  // The same texts as UTF-8: the same fields.
  const std::pair<std::string, std::u16string> twins[] = {
      {" 5", u" 5"},
      {"Doe, \"J\"", u"Doe, \"J\""},
      {"a\xC2\x85", u"a\u0085"},
      {"\xC2\xA0\xC3\xA9", u"\u00A0\u00E9"},
      {"5\t", u"5\t"},
      {"a\x7F"
       "b",
       u"a\x7F"
       "b"},
  };
  for (const auto& [utf8, utf16] : twins) EXPECT_EQ(Csv(utf8), Csv(utf16)) << utf8;
}

TEST(AppendCsvField, LeavesIllFormedUtf8AsItCameAndALoneSurrogateAsReplacement) {
  EXPECT_EQ(Csv(std::string_view("1\xFF"
                                 "2")),
            "1\xFF"
            "2");
  const char16_t lone[] = {u'1', 0xD800};
  EXPECT_EQ(Csv(std::u16string_view(lone, 2)), "1\xEF\xBF\xBD");
}

TEST(AppendTsvField, EscapesWhatATsvFieldCannotHold) {
  struct Case {
    std::string text, tsv;
    bool escaped;
  };
  const Case cases[] = {
      {"", "", false},
      {"Doe, \"J\" ", "Doe, \"J\" ", false},
      {"a\tb\nc\rd", "a\\tb\\nc\\rd", true},
      {"\t", "\\t", true},
      {"\xE2\x82\xAC\xFF", "\xE2\x82\xAC\xFF", false},
  };
  for (const Case& c : cases) {
    StringSink utf8;
    EXPECT_EQ(levorant::formats::AppendTsvField(c.text.data(), c.text.size(), utf8), c.escaped);
    EXPECT_EQ(utf8.text, c.tsv);
  }
  StringSink utf16;
  const std::u16string text = u"\u20AC\t1\r\n";
  EXPECT_TRUE(levorant::formats::AppendTsvField(text.data(), text.size(), utf16));
  EXPECT_EQ(utf16.text, "\xE2\x82\xAC\\t1\\r\\n");
}

}  // namespace
