#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "master/table_forms.h"
#include "session/buffer_field.h"

namespace dz::master {

using data::cikk;

void item_labels(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  screen.write(4, 3, "Cikkszám:"_cp);
  screen.write(4, 40, "Besorolási kód:"_cp);
  screen.write(6, 3, "Megnevezés:"_cp);
  screen.write(8, 3, "Mennyiségi egység:"_cp);
  screen.write(10, 3, "ÁFA kulcs:"_cp);
  screen.write(12, 3, "Egységár:"_cp);
  screen.write(14, 3, "Elöleg:"_cp);
  screen.write(14, 40, "Közvetített szolg.:"_cp);
}

namespace {

// The yes/no flags of an item: blank or "I".
bool blank_or_yes(session::Session& s, const std::string& flag) {
  return s.menu.KERES || trim(flag).empty() || flag == "I" ||
         refuse(s, "Üres (nem) vagy I (igen) lehet!"_cp);
}

}  // namespace

void item_fields(session::Session& s, ui::Form& form) {
  data::RecordBuffer& b = s.buffer();
  form.add(4, 13, session::buffer_var(b, cikk::CIKKSZAM), "@R! XXXXXXXXXXX ");
  form.add(4, 58, session::buffer_var(b, cikk::KSH), "!XXXX");
  form.add(4, 64, session::buffer_var(b, cikk::KSHKOD));
  form.add(6, 15, session::buffer_var(b, cikk::CIKKNEV));
  form.add(8, 22, session::buffer_var(b, cikk::ME));
  form.add(10, 15, session::buffer_var(b, cikk::AFAKULCS), "!!",
           [&s] { return s.menu.KERES || SZAFAELL(s); });
  form.add(12, 15, session::buffer_var(b, cikk::EAR), "@ZE 99999.99");
  form.add(14, 11, session::buffer_var(b, cikk::ELLG), "!",
           [&s] { return blank_or_yes(s, s.buffer()[cikk::ELLG]); });
  form.add(14, 60, session::buffer_var(b, cikk::KZV), "!",
           [&s] { return blank_or_yes(s, s.buffer()[cikk::KZV]); });
}

}  // namespace dz::master
