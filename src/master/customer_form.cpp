#include "core/cp852.h"
#include "data/tables.h"
#include "master/field_checks.h"
#include "master/table_forms.h"
#include "session/buffer_field.h"

namespace dz::master {

using data::vevo;

void customer_labels(session::Session& s) {
  term::Screen& screen = s.kit.screen();
  screen.write(2, 3, "Kód:"_cp);
  screen.write(2, 30, "háztartás:"_cp);
  screen.write(4, 3, "Név:"_cp);
  screen.write(4, 53, "adóazonosító:"_cp);
  screen.write(6, 3, "Cim:");
  screen.write(6, 41, "közt.jell.  házszám  épül  lép em ajtó"_cp);
  screen.write(7, 3, " ker:");
  screen.write(9, 3, "Telefon:");
  screen.write(11, 3, "Fizetési mód:"_cp);
  screen.write(11, 41, "banknap:");
  screen.write(11, 55, "vagy   naptári nap:"_cp);
  screen.write(13, 3,
               s.identity.MUEV + std::string(". évben főzetett párlat hlf-ban adómértékenként"_cp));
  screen.write(14, 6, "máshol "_cp);
  screen.write(14, 44, "helyben");
  screen.write(15, 3, "kedv.   ált.   idő, hely"_cp);
  screen.write(15, 41, "kedv.   ált."_cp);
}

namespace {

// The five lines of spirit distilled elsewhere this year, rows 16 to 20.
void elsewhere_lines(session::Session& s, ui::Form& form) {
  data::RecordBuffer& b = s.buffer();
  const data::Field<vevo, xbase::FieldType::kNumeric> reduced[] = {
      vevo::MHLF1, vevo::MHLF2, vevo::MHLF3, vevo::MHLF4, vevo::MHLF5};
  const data::Field<vevo, xbase::FieldType::kNumeric> general[] = {
      vevo::MNHLF1, vevo::MNHLF2, vevo::MNHLF3, vevo::MNHLF4, vevo::MNHLF5};
  const data::Field<vevo, xbase::FieldType::kCharacter> where[] = {
      vevo::MASH1, vevo::MASH2, vevo::MASH3, vevo::MASH4, vevo::MASH5};
  for (int i = 0; i < 5; ++i) {
    const int row = 16 + i;
    form.add(row, 3, session::buffer_var(b, reduced[i]), "@E 999.9");
    std::function<bool()> history;
    if (i == 4)
      history = [&s] {
        s.registry.forms.call("KIADIG", s);
        return true;
      };
    form.add(row, 11, session::buffer_var(b, general[i]), "@E 999.9", history);
    form.add(row, 18, session::buffer_var(b, where[i]));
  }
}

}  // namespace

void customer_fields(session::Session& s, ui::Form& form) {
  data::RecordBuffer& b = s.buffer();
  form.add(2, 8, session::buffer_var(b, vevo::VSZKOD), "@!", [&s] {
    return IDXJO(s, s.buffer()[vevo::VSZKOD]) && MARAD(s, vevo::VSZKOD.variable, '1');
  });
  form.add(2, 42, session::buffer_var(b, vevo::HTART), "999");
  form.add(4, 8, session::buffer_var(b, vevo::VSZNEV), "", [&s] { return name_check(s); });
  form.add(4, 67, session::buffer_var(b, vevo::ADOSZAM), "9999999999",
           [&s] { return ADOAZELL(s); });
  form.add(6, 8, session::buffer_var(b, vevo::IRSZAM), "@!S4");
  form.add(6, 16, session::buffer_var(b, vevo::HELYSEG));
  form.add(7, 9, session::buffer_var(b, vevo::KERUL));
  form.add(7, 16, session::buffer_var(b, vevo::UTCA), "@S23");
  form.add(7, 41, session::buffer_var(b, vevo::KOZTERJ), "@S9");
  form.add(7, 53, session::buffer_var(b, vevo::HAZSZAM), "@S8");
  form.add(7, 62, session::buffer_var(b, vevo::EPUL));
  form.add(7, 68, session::buffer_var(b, vevo::LEP), "@S3");
  form.add(7, 72, session::buffer_var(b, vevo::EM), "@S2");
  form.add(7, 75, session::buffer_var(b, vevo::AJTO));
  form.add(9, 12, session::buffer_var(b, vevo::TELEFON));
  form.add(11, 17, session::buffer_var(b, vevo::VFM), "!",
           [&s] { return s.menu.KERES || payment_mode_check(s, s.buffer()[vevo::VFM], true); });
  form.add(11, 50, session::buffer_var(b, vevo::ENAP), "@Z 999");
  form.add(11, 75, session::buffer_var(b, vevo::NNAP), "@Z 999");
  elsewhere_lines(s, form);
}

}  // namespace dz::master
