#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/record_form.h"
#include "master/table_forms.h"
#include "session/buffer_field.h"

namespace dz::master {

using data::konst;

void constants_labels(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  screen.write(4, 3, "Év:"_cp);
  screen.write(5, 3, "                               i            u       pld");
  screen.write(6, 3, "Cefre átvételi elismerv.:"_cp);
  screen.write(8, 3, "Származási igazolvány sz:"_cp);
  screen.write(10, 3, "Számla sorszám:"_cp);
  screen.write(12, 3, "Kedvezm.  szeszadó:         Ft/hlf"_cp);
  screen.write(14, 3, "Általános szeszadó:         Ft/hlf"_cp);
  screen.write(16, 3, std::string("Főzési díj bruttó:          Ft/"_cp) + s.year.XME);
  screen.write(17, 3, "Főzési díj br. 2.:          üst:"_cp);
  screen.write(18, 3, "vagy");
  screen.write(19, 3, "Szeszadó + bruttó főzési díj:          Ft/l"_cp);
  screen.write(16, 42, "cikkszám: 01"_cp);
  screen.write(17, 42, "cikkszám: 02"_cp);
  screen.write(19, 48, "cikkszám: 01"_cp);
}

namespace {

// The checks of the constants pass in search mode; a refusal says why.
std::function<bool()> filled(session::Session& s, std::string_view variable) {
  return [&s, variable] {
    return s.menu.KERES || !trim(s.buffer().text(variable)).empty() || refuse(s, kEmptyField);
  };
}

std::function<bool()> copies(session::Session& s, std::string_view variable) {
  return [&s, variable] {
    const std::string& n = s.buffer().text(variable);
    return s.menu.KERES || n == "1" || n == "2" || n == "3" ||
           refuse(s, "A példányszám 1, 2 vagy 3 lehet!"_cp);
  };
}

// The constants are the business year's, and none before 2017.
bool year_check(session::Session& s) {
  const std::string& year = s.buffer()[konst::KONSEV];
  if (s.menu.KERES || (year == s.identity.MUEV && year >= "2017")) return true;
  if (s.identity.MUEV < "2017") return refuse(s, "Az év nem lehet 2017 előtti!"_cp);
  return refuse(s, std::string("Az év csak "_cp) + s.identity.MUEV + " lehet!");
}

}  // namespace

void constants_fields(session::Session& s, ui::Form& form) {
  data::RecordBuffer& b = s.buffer();
  form.add(4, 10, session::buffer_var(b, konst::KONSEV), "9999", [&s] { return year_check(s); });
  form.add(6, 29, session::buffer_var(b, konst::IAVB), "", filled(s, konst::IAVB.variable));
  form.add(6, 42, session::buffer_var(b, konst::UAVB), "", filled(s, konst::UAVB.variable));
  form.add(6, 56, session::buffer_var(b, konst::AVBP), "9", copies(s, konst::AVBP.variable));
  form.add(8, 29, session::buffer_var(b, konst::ISZI), "", filled(s, konst::ISZI.variable));
  form.add(8, 42, session::buffer_var(b, konst::USZI), "", filled(s, konst::USZI.variable));
  form.add(8, 56, session::buffer_var(b, konst::SZIP), "9", copies(s, konst::SZIP.variable));
  form.add(10, 29, session::buffer_var(b, konst::ISZ), "", filled(s, konst::ISZ.variable));
  form.add(10, 42, session::buffer_var(b, konst::USZ), "", filled(s, konst::USZ.variable));
  form.add(10, 56, session::buffer_var(b, konst::CPLD), "9", filled(s, konst::CPLD.variable));
  form.add(12, 23, session::buffer_var(b, konst::KSZADO), "@E 9999.99");
  form.add(14, 23, session::buffer_var(b, konst::NSZADO), "@E 9999.99", [&s] {
    return s.menu.KERES || !s.buffer()[konst::NSZADO].is_zero() ||
           refuse(s, "Az általános szeszadó kell!"_cp);
  });
  form.add(16, 23, session::buffer_var(b, konst::FOZDIJ), "@E 9999.99");
  form.add(17, 23, session::buffer_var(b, konst::FOZDIJ2), "@E 9999.99");
  form.add(17, 36, session::buffer_var(b, konst::UST));
  form.add(19, 34, session::buffer_var(b, konst::BRUDIJ), "@E 9999.99");
}

}  // namespace dz::master
