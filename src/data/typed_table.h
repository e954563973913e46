// An open table read and written through the typed handles of one table of
// data/tables.h. The handles' positions in the file are found once, when the
// view is made, so every access afterwards goes straight to the field: make
// the view when the table is opened (or selected for a piece of work) and
// keep it while the table stays open.
//
//   TypedTable<divavo> reg(*session.areas.table(divavo::kArea));
//   const Date distilled = reg[divavo::SZARVDAT];
//   reg.put(divavo::SZARVDAT, session.KDATE);
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <variant>

#include "data/field.h"
#include "data/session.h"
#include "xbase/table.h"

namespace dz::data {

// Where the file keeps the field: its position, or -1 when the file has no
// field of that name and type (a table from another system, not converted).
int position_in(const xbase::Table& table, const FieldSpec& field);

// Throws std::out_of_range naming the table and the field the file lacks.
[[noreturn]] void throw_missing_field(std::string_view table, std::string_view field);

template <typename Table>
class TypedTable {
 public:
  // The table must stay open while the view is used.
  explicit TypedTable(xbase::Table& table) : table_(&table) {
    for (std::size_t i = 0; i < positions_.size(); ++i)
      positions_[i] = position_in(table, Table::kFields[i]);
  }

  xbase::Table& table() const { return *table_; }
  // Navigation, locks and the string-keyed fields of the table itself.
  xbase::Table* operator->() const { return table_; }

  // Whether the file has the field (with its type).
  template <xbase::FieldType Type>
  bool has(Field<Table, Type> field) const {
    return positions_[field.position] >= 0;
  }
  // The field of the current record; a memo field gives its text. Throws
  // std::out_of_range when the file lacks the field.
  template <xbase::FieldType Type>
  FieldValue<Type> operator[](Field<Table, Type> field) const {
    return std::get<FieldValue<Type>>(table_->get(position(field)));
  }
  // Changes the field of the current record, as xbase::Table::put does.
  template <xbase::FieldType Type>
  void put(Field<Table, Type> field, FieldValue<Type> value) {
    table_->put(position(field), xbase::Value(std::move(value)));
  }

 private:
  template <xbase::FieldType Type>
  int position(Field<Table, Type> field) const {
    const int at = positions_[field.position];
    if (at < 0) throw_missing_field(table_->alias(), field.name);
    return at;
  }

  xbase::Table* table_;
  std::array<int, std::size(Table::kFields)> positions_;
};

// The session table `Table` in its fixed work area; std::logic_error when
// nothing is open there.
template <typename Table>
TypedTable<Table> area_table(const DataSession& session) {
  static_assert(Table::kArea > 0, "the table has no fixed work area");
  return TypedTable<Table>(table_in_area(session, Table::kArea));
}

}  // namespace dz::data
