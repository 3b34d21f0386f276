// The columns of a JSON Lines table, and where each line has them: the keys
// of the first line that is an object, each once, and the names of the
// income's and the filing type's columns; for each line, the field under
// each name (the last one under a key given twice, as JSON readers take it),
// found in time linear in the line's keys whatever their order.
#ifndef LEVORANT_CLI_JSON_COLUMNS_H
#define LEVORANT_CLI_JSON_COLUMNS_H

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/table_row.h"

namespace levorant::cli {

// The keys of a JSON object, each once, in the order of their first place.
std::vector<std::string> DistinctKeys(const TableRow& row);

class JsonColumns {
 public:
  static constexpr std::size_t None = static_cast<std::size_t>(-1);

  // columns: the table's columns (DistinctKeys of the first object); more:
  // names to find in every line besides them (those among the columns are
  // found as the columns are).
  JsonColumns(const std::vector<std::string>& columns, const std::vector<std::string>& more);
  // Not copied: the index holds views of the names.
  JsonColumns(const JsonColumns&) = delete;
  JsonColumns& operator=(const JsonColumns&) = delete;

  // The place of a name (a column's number, or past the columns one of
  // `more`), or None.
  std::size_t Named(std::string_view name) const;

  // Sets row.column_fields, for each place the field under its name or
  // None, and row.other_keys, whether the row has a key that is no column.
  // Returns the key of the first member whose key an earlier member has
  // too (as a key Field of the row), or nullptr.
  const Field* Find(TableRow& row);

 private:
  std::vector<std::string> names_;
  std::size_t columns_;
  std::unordered_map<std::string_view, std::size_t> places_;  // views into names_
  std::string scratch_, other_scratch_;
  // The members of the row whose keys are no name.
  std::vector<std::size_t> other_members_;
};

}  // namespace levorant::cli

#endif
