#include "core/cp852.h"
#include "core/text.h"
#include "master/table_forms.h"

namespace dz::master {

void invoice_header_labels(session::Session& s) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.write(2, 1, "Tipus:");
  screen.write(2, 52, "Számlaszám:"_cp);
  screen.write(2, 72, "Hó:"_cp);
  screen.write(3, 1, "Vevő kód:"_cp);
  screen.write(4, 1, "Fiz. mód:"_cp);
  if (!s.fixed.FOGAS) screen.write(4, 26, "Hiv:");
  if (!trim(s.company.CBANKSZ2).empty()) screen.write(4, 60, "bsz:");
  screen.write(5, 1, "Telj.hely:");
  screen.write(5, 26, "idö:"_cp);
  screen.write(5, 42, "Kiáll:"_cp);
  screen.write(5, 60, "Esedékes:"_cp);
  if (s.identity.MUEV < "2021") screen.write(6, 1, "Szeszadó:"_cp);

  screen.clear(7, 0, v.MXS - 1, v.MXO);
  const term::Attr list = v.SZINLI.set.standard();
  const int width = v.MXO + 1;
  screen.write(
      7, 0,
      pad_right(
          " Cikkszám                                       Egységár     Menny.       Érték "_cp,
          width),
      list);
  screen.write(22, 0, std::string(14, ' '), list);
  screen.write(22, 14, "   mentes   ", list);
  screen.write(22, 26, "    5%-os   ", list);
  screen.write(22, 38, "   18%-os   ", list);
  screen.write(22, 50, "   normál   "_cp, list);
  screen.write(22, 62, pad_right("    Végösszeg+ÁFA "_cp, v.MXO - 17), list);
}

}  // namespace dz::master
