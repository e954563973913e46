#include "core/cp852.h"
#include "core/text.h"
#include "data/field_text.h"
#include "data/hungord.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "master/table_place.h"

namespace dz::master {

namespace {

// The record the form edits: none while a new one is typed.
std::uint32_t edited_record(const session::Session& s, const xbase::Table& table) {
  return s.menu.FELVITEL ? 0 : table.recno();
}

}  // namespace

bool IDXJO(session::Session& s, std::string_view value) {
  clear_message_row(s);
  if (s.menu.KERES) return true;
  if (trim(value).empty()) return refuse(s, kEmptyField);
  xbase::Table& table = data::current_table(s.data);
  const std::uint32_t edited = edited_record(s, table);
  bool twice = false;
  {
    TablePlace place(table);
    twice = table.seek(value) && table.recno() != edited;
  }
  if (s.menu.FELVITEL) table.go_bottom();
  if (twice) say(s, "Ez már volt. Nem lehet újra felvinni!"_cp);
  return !twice;
}

bool name_check(session::Session& s) {
  clear_message_row(s);
  if (s.menu.KERES) return true;
  const std::string name = upper(trim(s.buffer()[data::vevo::VSZNEV]));
  if (name.empty()) return refuse(s, kEmptyField);
  xbase::Table& table = data::current_table(s.data);
  const std::uint32_t edited = edited_record(s, table);
  std::string other;
  {
    // The name order narrows the look-up to the names of the same letters;
    // the names themselves decide.
    TablePlace place(table);
    table.set_order(2);
    const std::string key = data::HUNGORD(name);
    for (table.seek(key); !table.eof() && other.empty(); table.skip()) {
      const std::string stored = data::field_text(table, data::vevo::VSZNEV.name);
      if (!data::HUNGORD(stored).starts_with(key)) break;
      if (upper(trim(stored)) == name && table.recno() != edited)
        other = data::trimmed_text(table, data::vevo::VSZKOD.name);
    }
  }
  if (!other.empty()) say(s, std::string("Ilyen nevű bérfőzető már van, kódja: "_cp) + other);
  return true;
}

}  // namespace dz::master
