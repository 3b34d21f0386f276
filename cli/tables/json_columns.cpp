/*
 * Finds where each JSON line holds the table's columns. The constructor fixes the names and their
 * index once; Find then runs for each row, writes the places into the row itself and reuses the
 * member buffers between rows.
 */
#include "tables/json_columns.h"

#include <algorithm>

namespace levorant::cli {

std::vector<std::string> DistinctKeys(const TableRow& row) {
  std::vector<std::string> keys;
  std::unordered_map<std::string, std::size_t> seen;
  std::string scratch;
  for (const Field& key : row.keys) {
    std::string name(FieldValue(key, scratch));
    if (seen.emplace(name, keys.size()).second) keys.push_back(std::move(name));
  }
  return keys;
}

JsonColumns::JsonColumns(const std::vector<std::string>& columns,
                         const std::vector<std::string>& more)
    : names_(columns), columns_(columns.size()) {
  for (const std::string& name : more) {
    // A name that is already a column keeps that place: columns a, b with more b, c give a 0, b 1,
    // c 2.
    if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
  }
  // The views are of the names' final places.
  for (std::size_t k = 0; k < names_.size(); ++k) places_.emplace(names_[k], k);
}

std::size_t JsonColumns::Named(std::string_view name) const {
  const auto found = places_.find(name);
  return found == places_.end() ? None : found->second;
}

const Field* JsonColumns::Find(TableRow& row) {
  row.column_fields.assign(names_.size(), None);
  row.other_keys = false;
  const Field* twice = nullptr;
  std::size_t other_count = 0;
  for (std::size_t j = 0; j < row.keys.size(); ++j) {
    const std::string_view key = FieldValue(row.keys[j], scratch_);
    // Most lines have the first line's keys in its order: each in its place.
    const std::size_t place = j < columns_ && names_[j] == key ? j : Named(key);
    if (place == None) {
      // The list keeps its size between rows; only its first other_count entries belong to this
      // one.
      if (other_count == other_members_.size()) other_members_.emplace_back();
      other_members_[other_count++] = j;
      continue;
    }
    if (place >= columns_) row.other_keys = true;
    // Checked before the overwrite below, which lets the last value win: for keys a, b, a, the
    // place of a goes from 0 to 2 and twice is the third key.
    if (row.column_fields[place] != None && twice == nullptr) twice = &row.keys[j];
    row.column_fields[place] = j;
  }
  if (other_count == 0) return twice;
  row.other_keys = true;
  if (other_count > 1 && twice == nullptr) {
    // A key twice among the others: next to each other in their order, each
    // decoded where it is compared (no copy of them is kept).
    std::sort(other_members_.begin(), other_members_.begin() + static_cast<long>(other_count),
              [&](std::size_t a, std::size_t b) {
                const std::string_view x = FieldValue(row.keys[a], scratch_);
                // Both keys are needed at once, hence a second buffer.
                const std::string_view y = FieldValue(row.keys[b], other_scratch_);
                // Equal keys stay in row order, so the later member is the one reported: x, y, x
                // sorts to members 0, 2, 1 and gives member 2.
                return x != y ? x < y : a < b;
              });
    for (std::size_t k = 1; k < other_count; ++k) {
      const std::size_t a = other_members_[k - 1], b = other_members_[k];
      if (FieldValue(row.keys[a], scratch_) == FieldValue(row.keys[b], other_scratch_)) {
        twice = &row.keys[b];
        break;
      }
    }
  }
  return twice;
}

}  // namespace levorant::cli
