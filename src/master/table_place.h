// Where a table stands (its controlling order and record), kept while a
// check looks elsewhere in it and restored when the check is done.
#pragma once

#include <cstdint>

#include "xbase/table.h"

namespace dz::master {

class TablePlace {
 public:
  explicit TablePlace(xbase::Table& table)
      : table_(table), order_(table.order()), recno_(table.recno()), eof_(table.eof()) {}
  ~TablePlace() { restore(); }
  TablePlace(const TablePlace&) = delete;
  TablePlace& operator=(const TablePlace&) = delete;

  void restore() {
    table_.set_order(order_);
    if (eof_)
      table_.go_to(table_.record_count() + 1);
    else
      table_.go_to(recno_);
  }
  std::uint32_t recno() const { return recno_; }

 private:
  xbase::Table& table_;
  int order_;
  std::uint32_t recno_;
  bool eof_;
};

}  // namespace dz::master
