#include "core/cp852.h"
#include "master/field_checks.h"

namespace dz::master {

bool MARAD(session::Session& s, std::string_view variable, char right) {
  if (s.menu.FELVITEL || s.menu.KERES) return true;
  const xbase::Table& table = data::current_table(s.data);
  const xbase::Value stored = table.get(std::string_view(variable).substr(1));
  const std::string& code = s.workstation.JOGSZ;
  const bool may_change = !code.empty() && code[0] <= right;
  if (s.buffer().get(variable) != stored && !may_change) {
    s.kit.ALU("Már nem módosítható ez a mezö!"_cp);
    // The form shows the variable again once the check returns.
    s.buffer().set(variable, stored);
  }
  return true;
}

}  // namespace dz::master
