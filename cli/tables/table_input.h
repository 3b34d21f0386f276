// Tables in: the rows of a CSV (RFC 4180), TSV (text/tab-separated-values)
// or JSON Lines input, each split into its fields as they stand in the input,
// with nothing decoded that is not asked for. A row's fields point into the
// reader's buffer and stay valid until the next row.
#ifndef LEVORANT_CLI_TABLE_INPUT_H
#define LEVORANT_CLI_TABLE_INPUT_H

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lines/input.h"
#include "streams/fast_paths.h"
#include "streams/read_buffer.h"
#include "tables/table_row.h"

namespace levorant::cli {

// Reads CSV or TSV rows from a source, a record at a time, in one buffer
// that grows only for a longer record. CSV: fields separated by commas, a
// field in double quotes may hold commas, doubled quotes and line breaks; a
// record ends with CRLF, LF or a lone CR outside quotes, as Python's csv
// reads them; a quote inside an unquoted field is a character like any
// other, and text after a closing quote makes the row's fault
// TextAfterQuote. TSV: fields separated by tabs, no quoting; a record ends
// with CRLF, LF or CR. A blank line (nothing before its line end) is no
// row, but counts as a line. A UTF-8 byte-order mark at the very start is
// skipped.
class DelimitedReader {
 public:
  enum class Kind { Csv, Tsv };
  DelimitedReader(LineReader::Source source, Kind kind);

  enum class Status { Row, End, Error };

  // The next row; its fields are followed by LinePadding readable bytes.
  // Error: the input could not be read (errno says why).
  Status Next(TableRow& row);

  // Rewrites a Quoted field of the last row in place as a Plain one (the
  // doubled quotes made single), so that its value needs no other memory.
  // True if it did so: the row's text is then no longer as it came.
  static bool Unquote(Field& field) {
    return field.form == FieldForm::Quoted && UnquoteQuoted(field);  // most fields: inline
  }

 private:
  // Next for the common record: all in the buffer, no quote or lone
  // carriage return before its line feed, blank lines before it skipped.
  // Blocks of 16 bytes find the separators and the line feed at once, and
  // the fields are made as they are found. False, with nothing of it taken,
  // for any other record.
  bool NextInBlocks(TableRow& row);
  // Unquote for a Quoted field.
  static bool UnquoteQuoted(Field& field);

  // Scans the record from the first unread byte for its end, from where the last scan
  // stopped; false when the buffer ends first.
  bool Scan();

  ReadBuffer in_;
  Kind kind_;
  char separator_;
  // A block of the separator, and of the quote (CSV), for NextInBlocks.
  alignas(BlockSize) char separators_[BlockSize] = {};
  alignas(BlockSize) char quotes_[BlockSize] = {};
  bool at_start_ = true;
  std::size_t line_ = 1;  // the line that the first unread byte is on

  // The scan of the record at the first unread byte, in offsets from it (the
  // buffer may move while a record is read).
  struct FieldSpan {
    std::size_t start, size;
    bool quoted;
  };
  std::vector<FieldSpan> spans_;
  std::size_t at_ = 0;           // the next byte to scan
  std::size_t field_start_ = 0;  // of the field being scanned
  std::size_t lines_ = 0;        // line breaks inside quotes so far
  enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted } state_ = State::FieldStart;
  std::size_t record_end_ = 0;  // with Scan() true: the end, and the bytes after it
  std::size_t after_ = 0;
  bool unclosed_ = false;
  bool after_quote_ = false;  // text after a closing quote
};

// Reads JSON Lines rows: each line one JSON object (RFC 8259), whose members
// are the row's keys and fields. A line that is not an object (or not valid
// JSON) is a row with the fault NotObject and no fields. Lines end at LF (a
// CR before it taken off); any other CR is JSON white space. A blank line
// (nothing but JSON white space) is no row, but counts as a line.
class JsonLinesReader {
 public:
  explicit JsonLinesReader(LineReader::Source source) : lines_(source) {}

  LineReader::Status Next(TableRow& row);

 private:
  LineReader lines_;
  std::size_t line_ = 0;
};

// Parses one JSON object that fills the whole text (white space around it
// allowed) into keys and fields; false if the text is anything else.
bool ParseJsonObject(std::string_view text, std::vector<Field>& keys, std::vector<Field>& fields);

}  // namespace levorant::cli

#endif
