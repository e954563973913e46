// The customers of the jobs a list goes through, each looked up once: a
// list of a busy year names the same households again and again.
#pragma once

#include <string>
#include <unordered_map>

#include "data/session.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "master/table_place.h"
#include "xbase/table.h"

namespace dz::reg {

struct ListedCustomer {
  std::string name;       // VSZNEV, as stored
  std::string town;       // HELYSEG, as stored
  std::string household;  // HTART
};

class ListedCustomers {
 public:
  // The customers' table of the session, searched in its code order; it is
  // left where it stood when the list is done.
  explicit ListedCustomers(const data::DataSession& data);

  // The customer of the code (VSZKOD as the job stores it); blanks when the
  // code names no customer.
  const ListedCustomer& of(const std::string& code);

 private:
  data::TypedTable<data::vevo> table_;
  master::TablePlace kept_;
  std::unordered_map<std::string, ListedCustomer> known_;
};

// The trimmed name and town, one blank between them.
std::string name_and_town(const ListedCustomer& customer);

}  // namespace dz::reg
