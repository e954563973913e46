#include "register/locked_write.h"

#include "data/access.h"

namespace dz::reg {

bool write_locked(session::Session& s, int area, const std::function<void(xbase::Table&)>& change) {
  xbase::WorkAreas& areas = s.data.areas;
  const int selected = areas.current();
  xbase::Table& table = *areas.select(area);
  const bool locked = data::RECLOCK(s.data, 5);
  if (locked) {
    change(table);
    table.commit();
    table.unlock();
  }
  areas.select(selected);
  if (!locked) s.kit.ALU(s.fixed.MATAT);
  return locked;
}

}  // namespace dz::reg
