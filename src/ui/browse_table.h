// The record browse over a table of the engine: the table's current order,
// its filter, and columns showing its fields. The browse itself (browse.h)
// knows only its source; this is where the user interface meets the engine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/browse.h"
#include "xbase/table.h"

namespace dz::ui {

class TableBrowseSource : public BrowseSource {
 public:
  explicit TableBrowseSource(xbase::Table& table) : table_(table) {}

  void go_top() override { table_.go_top(); }
  void go_bottom() override { table_.go_bottom(); }
  long skip(long n) override {
    long moved = 0;
    for (; moved < n; ++moved) {
      table_.skip(1);
      if (table_.eof()) {
        table_.skip(-1);
        break;
      }
    }
    for (; moved > n; --moved) {
      const std::uint32_t before = table_.recno();
      table_.skip(-1);
      if (table_.bof()) {
        if (table_.recno() != before) table_.go_to(before);
        break;
      }
    }
    return moved;
  }
  std::uint64_t position() const override { return table_.recno(); }
  void go_to(std::uint64_t position) override {
    table_.go_to(static_cast<std::uint32_t>(position));
  }
  bool eof() const override { return table_.eof(); }

  xbase::Table& table() { return table_; }

 private:
  xbase::Table& table_;
};

// A column showing one field; the heading defaults to the field's name. A
// memo field shows the start of its text.
inline BrowseColumn field_column(const xbase::Table& table, std::string_view field,
                                 std::string heading = {}, std::string picture = {}) {
  const int index = table.field_index(field);
  BrowseColumn c;
  c.heading = heading.empty() ? std::string(field) : std::move(heading);
  c.picture = std::move(picture);
  c.field = std::string(field);
  if (index < 0) return c;
  const xbase::FieldDef& def = table.field(index);
  c.shape = {def.width, def.decimals};
  if (def.type == xbase::FieldType::kMemo) {
    c.width = def.width;
    c.value = [&table, index] {
      std::string text = table.memo(index);
      return Value(text.substr(0, text.find_first_of("\r\n")));
    };
  } else {
    c.value = [&table, index] { return table.get(index); };
  }
  return c;
}

// Every field of the table, headed by its name.
inline std::vector<BrowseColumn> field_columns(const xbase::Table& table) {
  std::vector<BrowseColumn> columns;
  for (const xbase::FieldDef& def : table.structure())
    columns.push_back(field_column(table, def.name));
  return columns;
}

}  // namespace dz::ui
