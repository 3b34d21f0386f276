#include "tables/table_output.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "formats/delimited_fields.h"
#include "formats/json_values.h"
#include "formats/utf8_characters.h"
#include "streams/fast_paths.h"

namespace levorant::cli {
namespace {

// Appending to a std::string as to an OutputBuffer.
struct StringSink {
  std::string& text;
  void Append(std::string_view bytes) { text.append(bytes); }
  void Append(char byte) { text += byte; }
};

template <typename Sink>
bool AppendJsonStringTo(std::string_view text, Sink& out) {
  return formats::AppendJsonString(text.data(), text.size(), out);
}

// Appends text (UTF-8, possibly ill-formed) with each ill-formed sequence
// (per maximal subpart) as U+FFFD; returns whether there was one.
template <typename Sink>
bool AppendWellFormed(std::string_view text, Sink& out) {
  if (formats::IsWellFormedUtf8(text)) {
    out.Append(text);
    return false;
  }
  std::size_t run = 0;
  char32_t c = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    if (formats::NextCharacter(text, i, c)) continue;
    out.Append(text.substr(run, start - run));
    out.Append("\xEF\xBF\xBD");  // U+FFFD
    run = i;
  }
  out.Append(text.substr(run));
  return true;
}

// name with "_1" appended, or "_2" and so on: the first that `taken` says is
// free.
template <typename Taken>
std::string FreeName(std::string_view name, const Taken& taken) {
  std::string free;
  for (unsigned n = 1;; ++n) {
    free.assign(name);
    free += '_';
    free += std::to_string(n);
    if (!taken(free)) return free;
  }
}

// Whether a value copied as it came (CSV to CSV: a field, a name of the
// header) must still be quoted to be read back as it came: it holds a quote,
// a line break or a comma (a name of the header that came quoted).
bool CopyNeedsQuotes(std::string_view text) {
  return text.find_first_of("\"\r\n,") != std::string_view::npos;
}

}  // namespace

std::array<std::string, 3> EstimateColumnNames(const std::vector<std::string>& columns) {
  std::array<std::string, 3> names;
  const auto taken = [&](const std::string& name) {
    return std::find(columns.begin(), columns.end(), name) != columns.end() ||
           std::find(names.begin(), names.end(), name) != names.end();
  };
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string base(EstimateColumns[k]);
    std::string name = base;
    for (unsigned n = 1; taken(name); ++n) name = base + '_' + std::to_string(n);
    names[k] = name;
  }
  return names;
}

TableWriter::TableWriter(TableFormat format, TableFormat input,
                         const std::vector<std::string>& columns, OutputBuffer& out)
    : format_(format),
      input_(input),
      columns_(columns),
      estimate_names_(EstimateColumnNames(columns)),
      out_(out),
      whole_rows_(input == format && format != TableFormat::Jsonl) {
  // A name that the header has twice: the second and later ones take a
  // suffix in JSON, so that no object has a key twice. In JSON the names are
  // compared as written there, ill-formed UTF-8 as U+FFFD: two names that
  // differ only in such bytes are one key.
  // (Sets, so that a header of many names costs time linear in them.)
  std::vector<std::string> shown;
  if (format_ == TableFormat::Jsonl) {
    shown.reserve(columns_.size());
    for (const std::string& column : columns_) {
      StringSink sink{shown.emplace_back()};
      if (AppendWellFormed(column, sink)) header_replaced_ = true;
    }
  }
  const std::vector<std::string>& visible = format_ == TableFormat::Jsonl ? shown : columns_;
  std::vector<std::string> names;
  names.reserve(visible.size());
  const std::unordered_set<std::string_view> header(visible.begin(), visible.end());
  std::unordered_set<std::string_view> used;  // views of `names`, which never moves
  const auto taken = [&](const std::string& name) {
    return header.count(name) != 0 || used.count(name) != 0;
  };
  for (const std::string& column : visible) {
    const bool twice = used.count(column) != 0;
    if (twice) renamed_columns_.emplace_back(column, FreeName(column, taken));
    names.push_back(twice ? renamed_columns_.back().second : column);
    used.insert(names.back());
  }
  if (!renamed_columns_.empty()) {
    // The estimate's names are chosen against the suffixed ones too.
    std::vector<std::string> all = columns_;
    for (const auto& renamed : renamed_columns_) all.push_back(renamed.second);
    estimate_names_ = EstimateColumnNames(all);
  }
  for (std::size_t k = 0; k < estimate_names_.size(); ++k) {
    json_estimate_keys_[k].clear();
    StringSink sink{json_estimate_keys_[k]};
    sink.Append(',');
    AppendJsonStringTo(estimate_names_[k], sink);
    sink.Append(':');
  }
  for (const std::string& name : names) {
    json_keys_.emplace_back();
    StringSink sink{json_keys_.back()};
    AppendJsonStringTo(name, sink);  // well formed in JSON Lines out (shown)
    sink.Append(':');
  }
  // The key of a JSON line that is not an object: free of the columns' keys
  // and the estimate's.
  const auto line_key_taken = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end() ||
           std::find(estimate_names_.begin(), estimate_names_.end(), name) != estimate_names_.end();
  };
  const std::string line_key(LineTextKey);
  StringSink sink{json_line_key_};
  AppendJsonStringTo(line_key_taken(line_key) ? FreeName(line_key, line_key_taken) : line_key,
                     sink);
  sink.Append(':');
}

RowChanges TableWriter::WriteHeader() {
  changes_ = {};
  changes_.replaced = header_replaced_;
  if (format_ == TableFormat::Jsonl) return changes_;
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  bool first = true;
  for (const std::string& column : columns_) {
    if (!first) out_.Append(separator);
    first = false;
    if (input_ == TableFormat::Csv && format_ == TableFormat::Csv) {
      WriteField(Field{column, FieldForm::Plain});  // copied as it came
    } else {
      WriteValue(column);
    }
  }
  for (const std::string& name : estimate_names_) {
    if (!first) out_.Append(separator);
    first = false;
    WriteValue(name);
  }
  out_.EndLine();
  return changes_;
}

void TableWriter::WriteValue(std::string_view value) {
  if (format_ == TableFormat::Csv) return formats::AppendCsvField(value.data(), value.size(), out_);
  if (formats::AppendTsvField(value.data(), value.size(), out_)) changes_.escaped = true;
}

void TableWriter::WriteField(const Field& field) {
  if (format_ == TableFormat::Csv && input_ == TableFormat::Csv) return CopyCsvField(field);
  WriteValue(FieldValue(field, scratch_));
}

void TableWriter::CopyCsvField(const Field& field) {
  // Copied as it came: a quoted field in its quotes, with its quotes doubled
  // as they stand; any other one as it is, quoted only where it would not be
  // read back so.
  if (field.form == FieldForm::Quoted) {
    out_.Append('"');
    out_.Append(field.text);
    return out_.Append('"');
  }
  const std::string_view value = FieldValue(field, scratch_);
  if (CopyNeedsQuotes(value)) return formats::AppendCsvQuoted(value.data(), value.size(), out_);
  out_.Append(value);
}

void TableWriter::WriteNumbers(const EstimateNumbers* numbers, bool first) {
  if (format_ == TableFormat::Jsonl) {
    const std::string_view amounts[] = {numbers ? numbers->income : "", numbers ? numbers->tax : "",
                                        numbers ? numbers->rate : ""};
    for (std::size_t k = 0; k < 3; ++k) {
      out_.Append(std::string_view(json_estimate_keys_[k]).substr(first && k == 0 ? 1 : 0));
      if (numbers) {
        formats::AppendJsonAmount(amounts[k], out_);
      } else {
        out_.Append("null");
      }
    }
    return;
  }
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  if (numbers == nullptr) {
    const char empty[] = {separator, separator, separator};
    return out_.Append(std::string_view(empty, sizeof empty).substr(first ? 1 : 0));
  }
  // The three in one piece of the buffer: each is at most a few dozen bytes.
  const std::size_t size = numbers->income.size() + numbers->tax.size() + numbers->rate.size() + 3;
  char* at = out_.Reserve(size);
  for (const std::string_view number : {numbers->income, numbers->tax, numbers->rate}) {
    if (!first) *at++ = separator;
    first = false;
    std::memcpy(at, number.data(), number.size());
    at += number.size();
  }
  out_.Commit(at);
}

bool TableWriter::WriteWhole(std::string_view text, const EstimateNumbers& numbers) {
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  const std::size_t size =
      text.size() + numbers.income.size() + numbers.tax.size() + numbers.rate.size() + 4;
  // Room for what the blocks store past the row's end.
  constexpr std::size_t Overshoot = 4 * BlockSize;
  if (size + Overshoot > OutputBuffer::Capacity) return false;
  char* at = out_.Reserve(size + Overshoot);
#if defined(LEVORANT_CLI_SSE2)
  // Blocks of 16 bytes, past the ends of what counts: the row is followed by
  // LinePadding readable bytes, and each number by more than a block of its
  // room (EstimateTexts).
  const auto copy = [&at](std::string_view bytes) {
    // The first block whatever the length: most numbers are shorter.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())));
    for (std::size_t i = BlockSize; i < bytes.size(); i += BlockSize) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data() + i)));
    }
    at += bytes.size();
  };
  if (text.size() <= 4 * BlockSize) {
    copy(text);
  } else {
    std::memcpy(at, text.data(), text.size());
    at += text.size();
  }
#else
  const auto copy = [&at](std::string_view bytes) {
    std::memcpy(at, bytes.data(), bytes.size());
    at += bytes.size();
  };
  copy(text);
#endif
  *at++ = separator;
  copy(numbers.income);
  *at++ = separator;
  copy(numbers.tax);
  *at++ = separator;
  copy(numbers.rate);
  *at++ = '\n';
  out_.Commit(at);
  if (out_.LineByLine()) out_.Flush();
  return true;
}

void TableWriter::WriteSurplus(const TableRow& row, std::size_t from) {
  // The field's text as it stands in the row (a quoted one from its opening
  // quote) up to the row's end: the input's own text, separators and quotes
  // included.
  const Field& field = row.fields[from];
  const char* start = field.text.data();
  if (field.form == FieldForm::Quoted) --start;
  const std::string_view rest(start,
                              static_cast<std::size_t>(row.text.data() + row.text.size() - start));
  if (format_ == TableFormat::Csv) return formats::AppendCsvQuoted(rest.data(), rest.size(), out_);
  // TSV: its tabs and line breaks as \t, \n and \r, as any TSV field's; the
  // row is reported for its fields already.
  formats::AppendTsvField(rest.data(), rest.size(), out_);
}

RowChanges TableWriter::WriteRow(const TableRow& row, const EstimateNumbers* numbers) {
  // The common row first: one that stays as it came (see below), whole, with
  // its numbers.
  if (whole_rows_ && (row.verbatim || format_ == TableFormat::Tsv) && numbers != nullptr &&
      row.fields.size() == columns_.size() && WriteWhole(row.text, *numbers)) {
    return {};
  }
  changes_ = {};
  if (format_ == TableFormat::Jsonl) {
    WriteJsonRow(row, numbers);
    out_.EndLine();
    return changes_;
  }
  const char separator = format_ == TableFormat::Csv ? ',' : '\t';
  std::size_t written = 0;
  if (input_ != TableFormat::Jsonl && !columns_.empty() && row.fields.size() > columns_.size()) {
    // More fields than the header: the fields before the last column as
    // they are, and the rest, with their separators, as the last column.
    for (; written + 1 < columns_.size(); ++written) {
      if (written > 0) out_.Append(separator);
      WriteField(row.fields[written]);
    }
    if (written > 0) out_.Append(separator);
    WriteSurplus(row, written++);
  } else if (input_ == format_ && (format_ == TableFormat::Tsv || row.verbatim)) {
    // The row as it came: TSV has nothing to change, and a verbatim CSV row
    // neither (a quoted field stays quoted as it came).
    written = row.fields.size();
    out_.Append(row.text);
  } else if (input_ != TableFormat::Jsonl) {
    for (const Field& field : row.fields) {
      if (written++ > 0) out_.Append(separator);
      WriteField(field);
    }
  } else {
    // JSON Lines in: each column's value under its key, as the run found it
    // (none for a line that is not an object).
    for (std::size_t j = 0; j < columns_.size(); ++j) {
      if (written++ > 0) out_.Append(separator);
      const std::size_t at =
          j < row.column_fields.size() ? row.column_fields[j] : row.fields.size();
      if (at < row.fields.size()) WriteField(row.fields[at]);
    }
    changes_.left_out = row.other_keys;
  }
  for (; written < columns_.size(); ++written) {
    if (written > 0) out_.Append(separator);
  }
  WriteNumbers(numbers, written == 0);
  out_.EndLine();
  return changes_;
}

void TableWriter::WriteJsonRow(const TableRow& row, const EstimateNumbers* numbers) {
  if (row.fault == TableRow::Fault::NotObject) {
    // Not JSON that an object can be made of: the line as a string, so that
    // every line of the output is an object that JSON readers read.
    out_.Append('{');
    out_.Append(json_line_key_);
    if (AppendJsonStringTo(row.text, out_)) changes_.replaced = true;
    WriteNumbers(nullptr, false);
    out_.Append('}');
    return;
  }
  if (input_ == TableFormat::Jsonl) {
    // The object as it came, the estimate's members added before its
    // closing brace; a key named as an estimate's member is given another
    // name, so that no object has a key twice.
    std::string_view text = row.text;
    while (!text.empty() && text.back() != '}') text.remove_suffix(1);
    text.remove_suffix(1);
    renamed_.clear();
    // Keys as JSON shows them, ill-formed UTF-8 as U+FFFD, each with the
    // first key that shows so: a later key that shows the same but differs
    // in those bytes is another key, and takes the suffix. (Only where a key
    // has such bytes: other lines pay one check of each key.)
    std::unordered_map<std::string, std::string> shown;
    const bool ill_formed = std::any_of(row.keys.begin(), row.keys.end(), [&](const Field& key) {
      return !formats::IsWellFormedUtf8(FieldValue(key, scratch_));
    });
    if (ill_formed) {
      for (const Field& key : row.keys) {
        std::string name(FieldValue(key, scratch_)), visible;
        StringSink sink{visible};
        AppendWellFormed(name, sink);
        shown.emplace(std::move(visible), std::move(name));
      }
    }
    for (const Field& key : row.keys) {
      const std::string_view name = FieldValue(key, scratch_);
      const std::size_t start = static_cast<std::size_t>(key.text.data() - 1 - text.data());
      const std::size_t size = key.text.size() + 2;
      if (ill_formed) {
        std::string visible;
        StringSink sink{visible};
        AppendWellFormed(name, sink);
        if (shown.at(visible) != name) {
          const auto taken = [&](const std::string& candidate) {
            return shown.count(candidate) != 0 ||
                   std::find(estimate_names_.begin(), estimate_names_.end(), candidate) !=
                       estimate_names_.end() ||
                   std::any_of(renamed_.begin(), renamed_.end(),
                               [&](const RenamedKey& r) { return r.to == candidate; });
          };
          std::string free = FreeName(visible, taken);
          renamed_.push_back(RenamedKey{std::move(visible), std::move(free), start, size, true});
          continue;
        }
      }
      if (std::find(estimate_names_.begin(), estimate_names_.end(), name) ==
          estimate_names_.end()) {
        continue;
      }
      const auto taken = [&](const std::string& candidate) {
        if (std::find(estimate_names_.begin(), estimate_names_.end(), candidate) !=
            estimate_names_.end()) {
          return true;
        }
        for (const RenamedKey& renamed : renamed_) {
          if (renamed.to == candidate) return true;
        }
        std::string other;
        for (const Field& k : row.keys) {
          if (FieldValue(k, other) == candidate) return true;
        }
        return false;
      };
      const std::string free = FreeName(name, taken);
      // The key's text in its quotes, replaced by the free name's.
      renamed_.push_back(RenamedKey{std::string(name), free, start, size, false});
    }
    std::size_t at = 0;
    for (const RenamedKey& renamed : renamed_) {
      if (AppendWellFormed(text.substr(at, renamed.start - at), out_)) changes_.replaced = true;
      AppendJsonStringTo(renamed.to, out_);
      at = renamed.start + renamed.size;
    }
    if (AppendWellFormed(text.substr(at), out_)) changes_.replaced = true;
    changes_.renamed = !renamed_.empty();
    WriteNumbers(numbers, row.fields.empty());
    out_.Append('}');
    return;
  }
  out_.Append('{');
  for (std::size_t j = 0; j < row.fields.size(); ++j) {
    if (j > 0) out_.Append(',');
    if (j < json_keys_.size()) {
      out_.Append(json_keys_[j]);
    } else {
      // A field past the header's columns: under its number, or, where the
      // header has that name, the number with the clash rule's suffix.
      const auto taken = [&](const std::string& name) {
        return std::find(columns_.begin(), columns_.end(), name) != columns_.end() ||
               std::any_of(renamed_columns_.begin(), renamed_columns_.end(),
                           [&](const auto& renamed) { return renamed.second == name; });
      };
      std::string key = std::to_string(j + 1);
      if (taken(key)) key = FreeName(key, taken);
      AppendJsonStringTo(key, out_);
      out_.Append(':');
    }
    if (AppendJsonStringTo(FieldValue(row.fields[j], scratch_), out_)) changes_.replaced = true;
  }
  WriteNumbers(numbers, row.fields.empty());
  out_.Append('}');
}

}  // namespace levorant::cli
