#include "core/cp852.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "master/table_place.h"
#include "master/tax_id.h"

namespace dz::master {

namespace {

void warn_wrong_number(session::Session& s) {
  const ui::KitState& v = s.screen();
  clear_message_row(s);
  s.kit.screen().write(v.MXS, 0, "Hibás adóazonosító jel!"_cp, v.SZINUZEN.set.standard());
  s.kit.console().tone(261, 6);
  s.kit.console().tone(329, 3);
}

// Whether a stored customer has the number (an empty one matches the
// customers without a number).
bool stored_already(session::Session& s, std::string_view number) {
  xbase::Table& table = data::current_table(s.data);
  TablePlace place(table);
  for (std::uint32_t r = 1; r <= table.record_count(); ++r) {
    table.go_to(r);
    if (!table.deleted() && data::field_text(table, data::vevo::ADOSZAM.name) == number)
      return true;
  }
  return false;
}

}  // namespace

bool ADOAZELL(session::Session& s) {
  if (s.menu.KERES) return true;
  clear_message_row(s);
  const std::string& number = s.buffer()[data::vevo::ADOSZAM];
  if (!tax_id_correct(number)) warn_wrong_number(s);
  if (s.menu.FELVITEL && stored_already(s, number)) {
    s.kit.ALU("Már tárolt adóazonosító!"_cp);
    return false;
  }
  return true;
}

}  // namespace dz::master
