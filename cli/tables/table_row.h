// A row of a table as the readers hand it out: its fields as they stand in
// the input (nothing decoded that is not asked for), and the value of a
// field, decoded from that form. The readers (table_input) make rows, the
// run (table_estimate) and the writer (table_output) take them; the writer
// needs nothing of the readers.
#ifndef LEVORANT_CLI_TABLE_ROW_H
#define LEVORANT_CLI_TABLE_ROW_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace levorant::cli {

// How a field's text stands in the input.
enum class FieldForm : unsigned char {
  Plain,       // the value itself
  Quoted,      // CSV: the text between the quotes, each quote of the value doubled
  JsonString,  // JSON: the text between the quotes, escapes as written
  JsonValue,   // JSON: a number, true, false, an object or an array, as written
  JsonNull,    // JSON: null
};

struct Field {
  std::string_view text;
  FieldForm form = FieldForm::Plain;
};

struct TableRow {
  enum class Fault {
    None,
    UnclosedQuote,   // CSV: the input ends inside a quoted field
    TextAfterQuote,  // CSV: a field has text after its closing quote ("a"b), taken as it stands
    NotObject,       // JSON Lines: the line is not one JSON object
  };
  std::size_t line = 0;   // the input line the row starts on, from 1
  std::string_view text;  // the whole row as it came, without its line end
  std::vector<Field> fields;
  std::vector<Field> keys;  // JSON Lines: the key of each field (JsonString)
  Fault fault = Fault::None;
  // JSON Lines: for each column of the table, and then each other name the
  // run looks for, the number of the field under its key (the last one if
  // the key is there twice), or JsonColumns::None; and whether the row has
  // a key that is no column. Set by the table's run (JsonColumns) before
  // the row is written.
  std::vector<std::size_t> column_fields;
  bool other_keys = false;
  // CSV: the text is its fields as the CSV writer writes them again, each
  // quoted field closed and in its quotes, each other one without a quote
  // (nor a line break, which ends it), so the text may be copied as it is.
  bool verbatim = false;
};

// The value of a field (FieldValue; DecodedFieldValue past its inline case): its text for Plain and
// JsonValue, without the doubled quotes or the escapes for Quoted and JsonString (decoded into
// scratch where there are any), empty for JsonNull. An escape for a lone
// surrogate becomes U+FFFD.
std::string_view DecodedFieldValue(const Field& field, std::string& scratch);
inline std::string_view FieldValue(const Field& field, std::string& scratch) {
  // Most fields: the text itself, inline.
  if (field.form == FieldForm::Plain || field.form == FieldForm::JsonValue) return field.text;
  return DecodedFieldValue(field, scratch);
}

// The four hexadecimal digits at p (all readable) as a value, or -1 if one
// is not a digit: the \u escapes of JSON.
long JsonHex4(const char* p);

}  // namespace levorant::cli

#endif
