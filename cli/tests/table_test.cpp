// The table readers from the inside: each CSV and TSV case read whole and in
// pieces of every small size (a record, a quote or a CRLF split across the
// reads), JSON objects accepted and refused, and the estimate columns' names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "chunked_input.h"
#include "tables/table_input.h"
#include "tables/table_output.h"

namespace {

using levorant::cli::DelimitedReader;
using levorant::cli::Field;
using levorant::cli::FieldForm;
using levorant::cli::TableRow;
using levorant::test::ChunkedInput;

struct ExpectedRow {
  std::size_t line;
  std::vector<std::string> values;
  TableRow::Fault fault = TableRow::Fault::None;
};

std::vector<ExpectedRow> ReadAll(DelimitedReader::Kind kind, ChunkedInput& from) {
  levorant::test::chunked_input = &from;
  DelimitedReader reader(levorant::test::ReadChunked, kind);
  std::vector<ExpectedRow> rows;
  TableRow row;
  std::string scratch;
  while (reader.Next(row) == DelimitedReader::Status::Row) {
    ExpectedRow got{row.line, {}, row.fault};
    for (Field& field : row.fields) {
      const std::string quoted(levorant::cli::FieldValue(field, scratch));
      DelimitedReader::Unquote(field);  // in place, to the same value
      EXPECT_EQ(levorant::cli::FieldValue(field, scratch), quoted);
      got.values.push_back(quoted);
    }
    rows.push_back(got);
  }
  return rows;
}

struct DelimitedCase {
  DelimitedReader::Kind kind;
  std::string text;
  std::vector<ExpectedRow> rows;
};

constexpr auto Csv = DelimitedReader::Kind::Csv;
constexpr auto Tsv = DelimitedReader::Kind::Tsv;
constexpr auto Unclosed = TableRow::Fault::UnclosedQuote;
constexpr auto AfterQuote = TableRow::Fault::TextAfterQuote;

const std::vector<DelimitedCase>& DelimitedCases() {
  static const std::vector<DelimitedCase> cases = {
      {Csv,
       "id,name,income\r\n1,\"Smith, Jo\",100\r\n2,\"say \"\"hi\"\"\",5\n",
       {{1, {"id", "name", "income"}},
        {2, {"1", "Smith, Jo", "100"}},
        {3, {"2", "say \"hi\"", "5"}}}},
      // Line breaks inside quotes are the value's, CRLF included; the lines
      // after them are counted.
      {Csv,
       "a,b\n\"x\r\ny\n\",2\r\n3,4",
       {{1, {"a", "b"}}, {2, {"x\r\ny\n", "2"}}, {5, {"3", "4"}}}},
      {Csv,
       "\xEF\xBB\xBF"
       "a\n\xEF\xBB\xBF"
       "b\n",
       {{1, {"a"}},
        {2,
         {"\xEF\xBB\xBF"
          "b"}}}},
      // Empty fields, blank lines (no rows, but lines), a quoted empty field,
      // white space, a lone CR ending a line as CRLF and LF do.
      {Csv,
       ",,\n\n\r\n\"\",x\r\na\rb,c\r\r \n\"\"",
       {{1, {"", "", ""}}, {4, {"", "x"}}, {5, {"a"}}, {6, {"b", "c"}}, {8, {" "}}, {9, {""}}}},
      // Line breaks inside quotes stay the value's, each counted once.
      {Csv, "\"x\ry\r\nz\n\",1\rw", {{1, {"x\ry\r\nz\n", "1"}}, {5, {"w"}}}},
      {Csv, "\"a\"\rb\n\r\n", {{1, {"a"}}, {2, {"b"}}}},
      // A quote inside an unquoted field: a character like any other. Text
      // after a closing quote: the field as it stands, and the row at fault.
      {Csv, "ab\"c,\"d\"\r\n", {{1, {"ab\"c", "d"}}}},
      {Csv,
       "ab\"c,\"ab\"c,\"d\"\r\n\"x\"\"y\"z\n",
       {{1, {"ab\"c", "\"ab\"c", "d"}, AfterQuote}, {2, {"\"x\"\"y\"z"}, AfterQuote}}},
      {Tsv, "a\rb\tc\r\n\r\n\t\n", {{1, {"a"}}, {2, {"b", "c"}}, {4, {"", ""}}}},
      {Csv, "\n\r\n\r", {}},
      {Csv, "a,b\n1,\"open\n2,3\n", {{1, {"a", "b"}}, {2, {"1", "open\n2,3\n"}, Unclosed}}},
      {Csv, "\"a\"\"\"", {{1, {"a\""}}}},
      {Csv, "\"a\"\r", {{1, {"a"}}}},
      {Tsv, "\"a\"\tb,c\r\n\t\n", {{1, {"\"a\"", "b,c"}}, {2, {"", ""}}}},
      {Csv, "", {}},
      {Csv, "\xEF\xBB", {{1, {"\xEF\xBB"}}}},
  };
  return cases;
}

TEST(DelimitedReader, ReadsTheSameRowsInPiecesOfAnySize) {
  for (const DelimitedCase& test : DelimitedCases()) {
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{1} << 20}) {
      SCOPED_TRACE(::testing::Message() << '"' << test.text << "\" in pieces of " << piece);
      ChunkedInput from{test.text, piece};
      const std::vector<ExpectedRow> rows = ReadAll(test.kind, from);
      ASSERT_EQ(rows.size(), test.rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].line, test.rows[i].line) << "row " << i;
        EXPECT_EQ(rows[i].values, test.rows[i].values) << "row " << i;
        EXPECT_EQ(rows[i].fault, test.rows[i].fault) << "row " << i;
      }
    }
  }
}

TEST(DelimitedReader, LineEndsAndBlankLinesAtEveryPlaceOfABlock) {
  // Records of unquoted fields whose line ends (LF, CRLF, a lone CR) and
  // blank lines fall at every offset of the 16-byte blocks: the rows, their
  // lines and their values as a plain split of the text gives them.
  const std::string_view ends[] = {"\n", "\r\n", "\r"};
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  for (int trial = 0; trial < 200; ++trial) {
    const DelimitedReader::Kind kind = trial % 2 == 0 ? Csv : Tsv;
    const char separator = kind == Csv ? ',' : '\t';
    std::string text;
    std::vector<ExpectedRow> expected;
    std::size_t line = 1;
    const std::uint32_t records = 1 + next(12);
    for (std::uint32_t r = 0; r < records; ++r) {
      if (next(4) == 0) {  // a blank line (after a lone CR, not one LF would join)
        text += !text.empty() && text.back() == '\r' ? ends[2] : ends[next(3)];
        ++line;
        continue;
      }
      ExpectedRow row{line, {}};
      const std::uint32_t fields = 1 + next(4);
      for (std::uint32_t f = 0; f < fields; ++f) {
        std::string value(next(20), static_cast<char>('a' + next(26)));
        if (f == 0 && value.empty()) value = "x";  // not a blank line
        if (f > 0) text += separator;
        text += value;
        row.values.push_back(value);
      }
      const bool last = r + 1 == records;
      if (!last || next(2) == 0) text += ends[next(3)];
      expected.push_back(row);
      ++line;
    }
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
      SCOPED_TRACE(::testing::Message() << "trial " << trial << " in pieces of " << piece);
      ChunkedInput from{text, piece};
      const std::vector<ExpectedRow> rows = ReadAll(kind, from);
      ASSERT_EQ(rows.size(), expected.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].line, expected[i].line) << "row " << i;
        EXPECT_EQ(rows[i].values, expected[i].values) << "row " << i;
        EXPECT_EQ(rows[i].fault, TableRow::Fault::None) << "row " << i;
      }
    }
  }
}

TEST(JsonLinesReader, BlankLinesAreNoRowsAndACarriageReturnIsWhiteSpace) {
  // JSON Lines ends a line at LF only: a CR elsewhere is JSON white space,
  // and a line of white space alone is no row, though it counts as a line.
  ChunkedInput from{"\n \t\r\n{\"a\":1}\r\n\r\r\n{\"a\":2}\r{\"a\":3}\n\r{\"a\":4}\r\r\n[]", 3};
  levorant::test::chunked_input = &from;
  levorant::cli::JsonLinesReader reader(levorant::test::ReadChunked);
  std::vector<std::tuple<std::size_t, std::string, bool>> rows;
  TableRow row;
  while (reader.Next(row) == levorant::cli::LineReader::Status::Line) {
    rows.emplace_back(row.line, std::string(row.text), row.fault == TableRow::Fault::None);
  }
  using Row = std::tuple<std::size_t, std::string, bool>;
  EXPECT_EQ(rows, (std::vector<Row>{{3, "{\"a\":1}", true},
                                    {5, "{\"a\":2}\r{\"a\":3}", false},
                                    {6, "\r{\"a\":4}\r", true},
                                    {7, "[]", false}}));
}

TEST(DelimitedReader, ARecordLongerThanTheBufferGrowsIt) {
  // A quoted field of a megabyte with doubled quotes and line breaks in it,
  // read in pieces of 4 KiB: linear in its length, not quadratic.
  std::string value;
  for (int i = 0; value.size() < (1u << 20); ++i) value += i % 7 == 0 ? "\"\r\n" : "a,b";
  std::string quoted;
  for (const char c : value) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  ChunkedInput from{"x,y\n1,\"" + quoted + "\"\n2,3\n", 4096};
  const std::vector<ExpectedRow> rows = ReadAll(Csv, from);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1].values, (std::vector<std::string>{"1", value}));
  EXPECT_EQ(rows[2].line,
            3 + static_cast<std::size_t>(std::count(value.begin(), value.end(), '\n')));
}

// JSON objects: the keys and the fields' forms and texts, or refused.
struct JsonCase {
  std::string text;
  bool object;
  std::vector<std::pair<std::string, std::string>> members;  // key value, value "<form>text"
};

std::string Shown(const Field& field) {
  switch (field.form) {
    case FieldForm::JsonString:
      return "s" + std::string(field.text);
    case FieldForm::JsonNull:
      return "null";
    default:
      return "v" + std::string(field.text);
  }
}

TEST(JsonObject, MembersAsTheyStandOrRefused) {
  const std::vector<JsonCase> cases = {
      {R"({"income": 52500.75, "name":"A \"B\"", "n":null})",
       true,
       {{"income", "v52500.75"}, {"name", R"(sA \"B\")"}, {"n", "null"}}},
      {" { } ", true, {}},
      {R"({"a":{"b":[1,{"c":"}"}],"d":[]},"e":-0.5e+3,"f":true,"\u0041":"\ud83d\ude00"})",
       true,
       {{"a", R"(v{"b":[1,{"c":"}"}],"d":[]})"},
        {"e", "v-0.5e+3"},
        {"f", "vtrue"},
        {"A", R"(s\ud83d\ude00)"}}},
      {"", false, {}},
      {"[1]", false, {}},
      {R"("x")", false, {}},
      {R"({"a":1,})", false, {}},
      {R"({"a":01})", false, {}},
      {R"({"a":1.})", false, {}},
      {R"({"a":"\x"})", false, {}},
      {"{\"a\":\"\t\"}", false, {}},
      {R"({"a":[1,2})", false, {}},
      {R"({"a":{"b"}})", false, {}},
      {R"({"a":1} {"b":2})", false, {}},
      {R"({"a":1)", false, {}},
      {R"({"a":tru})", false, {}},
      {std::string(100000, '[') + std::string(100000, ']'), false, {}},
      {"{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
       true,
       {{"a", "v" + std::string(100000, '[') + std::string(100000, ']')}}},
  };
  for (const JsonCase& test : cases) {
    SCOPED_TRACE(test.text.substr(0, 60));
    std::vector<Field> keys, fields;
    ASSERT_EQ(levorant::cli::ParseJsonObject(test.text, keys, fields), test.object);
    if (!test.object) continue;
    std::vector<std::pair<std::string, std::string>> members;
    std::string scratch;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      members.emplace_back(levorant::cli::FieldValue(keys[i], scratch), Shown(fields[i]));
    }
    EXPECT_EQ(members, test.members);
  }
}

TEST(JsonObject, StringValuesDecoded) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(plain)", "plain"},
      {R"(a\"b\\c\/d\b\f\n\r\t)", "a\"b\\c/d\b\f\n\r\t"},
      {R"(\u00e9\u20AC\ud83d\ude00)", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      // Lone surrogates become U+FFFD.
      {R"(\ud83dx\ude00)", "\xEF\xBF\xBDx\xEF\xBF\xBD"},
      {R"(\u0000)", std::string_view("\0", 1)},
  };
  std::string scratch;
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(levorant::cli::FieldValue({text, FieldForm::JsonString}, scratch), value) << text;
  }
}

TEST(EstimateColumns, ANameTakenGetsTheFirstFreeSuffix) {
  using Names = std::array<std::string, 3>;
  EXPECT_EQ(levorant::cli::EstimateColumnNames({"id", "income"}),
            (Names{"income_dollars", "tax_dollars", "rate_percent"}));
  EXPECT_EQ(levorant::cli::EstimateColumnNames(
                {"tax_dollars", "tax_dollars_1", "rate_percent_1", "rate_percent"}),
            (Names{"income_dollars", "tax_dollars_2", "rate_percent_2"}));
  // A suffixed name that is another estimate column's own name.
  EXPECT_EQ(levorant::cli::EstimateColumnNames({"income_dollars"}),
            (Names{"income_dollars_1", "tax_dollars", "rate_percent"}));
}

}  // namespace
