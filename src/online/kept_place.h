// Takes a table to another record for a look-up and puts it back, order and
// record, when the look-up is done.
#pragma once

#include <cstdint>

#include "xbase/table.h"

namespace dz::online {

class KeptPlace {
 public:
  explicit KeptPlace(xbase::Table& table)
      : table_(table), order_(table.order()), recno_(table.recno()) {}
  ~KeptPlace() {
    table_.set_order(order_);
    table_.go_to(recno_);
  }
  KeptPlace(const KeptPlace&) = delete;
  KeptPlace& operator=(const KeptPlace&) = delete;

 private:
  xbase::Table& table_;
  int order_;
  std::uint32_t recno_;
};

}  // namespace dz::online
