// Writes a new table record by record for the set-up.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/date.h"
#include "core/decimal.h"
#include "xbase/structure.h"
#include "xbase/table.h"

namespace dz::setup {

// One field's value: text (code page 852), number or date.
using Cell = std::pair<std::string_view, xbase::Value>;

class TableWriter {
 public:
  // Creates the table (replacing any file of that name) and opens it.
  TableWriter(const std::filesystem::path& dbf, const xbase::Structure& structure);
  ~TableWriter();
  TableWriter(const TableWriter&) = delete;
  TableWriter& operator=(const TableWriter&) = delete;

  // Appends one record; fields not named stay blank. A value that its field
  // cannot hold whole (a text too long, a number too wide) throws
  // SetupError rather than being cut, since it would be wrong data.
  TableWriter& row(std::initializer_list<Cell> cells);
  // Sets more fields of the record appended last, checked the same way.
  TableWriter& set(std::initializer_list<Cell> cells);

  // Writes everything through and closes the table.
  void close();

 private:
  std::unique_ptr<xbase::Table> table_;
};

// Shorthands for the cells of the set-up's records.
inline xbase::Value text(std::string_view cp852) {
  return std::string(cp852);
}
xbase::Value number(std::string_view decimal);
xbase::Value date(int year, int month, int day);

}  // namespace dz::setup
