// The street line of an address record, as the documents print it.
#pragma once

#include <string>

#include "xbase/key_expr.h"

namespace dz::session {

// Street line of an address record (`KOZCUT` for the company's fields, where
// the street is `UT`; `KOZUTCA` for a customer's, where it is `UTCA`). Both
// read the record they are given: the current record of a table, or any
// other record source (the "vevo->" of an invoice is that table's record).
std::string KOZCUT(const xbase::RecordSource& record);
std::string KOZUTCA(const xbase::RecordSource& record);

// The six steps of the street line over the trimmed parts.
struct StreetParts {
  std::string street, kind, house, building, staircase, floor, door;
};
std::string street_line(const StreetParts& parts);
// The trimmed parts of an address record whose street is `street_field`
// (`UT` for the company, `UTCA` for a customer); a field the record lacks is
// empty.
StreetParts street_parts(const xbase::RecordSource& record, std::string_view street_field);

}  // namespace dz::session
