#include "register/mash_kinds.h"

#include <algorithm>

#include "core/text.h"
#include "data/tables.h"
#include "data/typed_table.h"
#include "master/table_place.h"

namespace dz::reg {

using data::cefre;

constexpr int kNameOrder = 1;

std::vector<MashKind> mash_kinds(const data::DataSession& data) {
  const data::TypedTable<cefre> t = data::area_table<cefre>(data);
  const master::TablePlace kept(t.table());
  t->set_order(kNameOrder);
  std::vector<MashKind> kinds;
  for (t->go_top(); !t->eof(); t->skip())
    if (!t->deleted()) kinds.push_back({t[cefre::CEFREP], t[cefre::CK], t[cefre::VTSZ]});
  return kinds;
}

const MashKind* find_kind(const std::vector<MashKind>& kinds, std::string_view name) {
  const auto found = std::find_if(kinds.begin(), kinds.end(), [&](const MashKind& kind) {
    return trim_right(kind.name) == trim_right(name);
  });
  return found == kinds.end() ? nullptr : &*found;
}

}  // namespace dz::reg
