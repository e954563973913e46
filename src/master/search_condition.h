// What a search form asks: for every character field the user filled in, the
// field must begin with the typed text, case ignored (accented capitals
// included). Numbers, dates and flags never take part; an empty form matches
// every record.
#pragma once

#include <string>
#include <vector>

#include "data/record_buffer.h"
#include "xbase/key_expr.h"
#include "xbase/structure.h"
#include "xbase/table.h"

namespace dz::master {

class SearchCondition {
 public:
  // The criteria typed into the buffer for the fields of `structure`.
  SearchCondition(const xbase::Structure& structure, const data::RecordBuffer& buffer);

  bool matches(const xbase::RecordSource& record) const;
  bool empty() const { return prefixes_.empty(); }

 private:
  struct Prefix {
    int field;
    std::string text;  // upper case
  };
  std::vector<Prefix> prefixes_;
};

// Moves `table` forward from its current record, in its order, to the first
// record that meets the condition; false, at the end, when none does.
bool find_forward(xbase::Table& table, const SearchCondition& condition);

}  // namespace dz::master
