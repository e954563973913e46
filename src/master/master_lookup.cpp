#include "core/cp852.h"
#include "master/field_checks.h"
#include "session/year_tables.h"

namespace dz::master {

namespace {

std::string_view missing_word(std::string_view alias) {
  if (alias == "vevo") return "bérfőzető"_cp;
  if (alias == "cefre") return "cefre";
  return "micsoda";
}

}  // namespace

bool TORZSJO(session::Session& s, std::string_view alias, std::string_view variable) {
  if (s.menu.KERES) return true;
  xbase::WorkAreas& areas = s.data.areas;
  const int was = areas.current();
  const int area = session::work_area(alias);
  xbase::Table* table = areas.select(area);
  if (!table) {
    areas.select(was);
    return false;
  }
  const std::uint32_t recno = table->recno();
  const bool found = table->seek(s.buffer().text(variable));
  if (!found) s.kit.ALU(std::string("Nincs ilyen "_cp) + std::string(missing_word(alias)) + "!");
  if (area == was) table->go_to(recno);
  areas.select(was);
  return found;
}

}  // namespace dz::master
