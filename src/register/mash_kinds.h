// The mash kinds of the year as the lists print them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/session.h"

namespace dz::reg {

struct MashKind {
  std::string name;    // CEFREP, as stored: the kind the jobs name
  std::string code;    // CK
  std::string tariff;  // VTSZ, the customs tariff code ("KN-kód")
};

// Every kind in the table's order (by name); the table is left where it
// stood.
std::vector<MashKind> mash_kinds(const data::DataSession& data);

// The kind a job's line names (blanks at the end do not count); null when
// the table has no such kind.
const MashKind* find_kind(const std::vector<MashKind>& kinds, std::string_view name);

}  // namespace dz::reg
