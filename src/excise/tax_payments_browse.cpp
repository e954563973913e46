#include "excise/tax_payments_browse.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/cp852.h"
#include "core/picture.h"
#include "data/access.h"
#include "data/journal.h"
#include "master/kepar.h"
#include "register/unsettled_tax.h"
#include "session/year_tables.h"
#include "ui/browse_table.h"

namespace dz::excise {

namespace key = term::key;

namespace {

// The box's top edge and its right column; the number of rows stands on the
// edge and ends one column before the corner.
constexpr int kTop = 6;
constexpr int kLeft = 1;
constexpr int kRight = 66;

// The number of rows on the box's edge. The original picture "99" ends at
// column 65 and turns into asterisks past 99 rows; four digits end there too.
void show_count(session::Session& s, const xbase::Table& table) {
  const std::string count = format(Value(Decimal::from_int(table.record_count())), "9999");
  s.kit.screen().write(kTop, kRight - static_cast<int>(count.size()), count,
                       s.screen().SZINDBE2.set.standard());
}

// The tax still due on the message row: SUSZESZADO less every payment of the
// table, whatever its date. The table stays on its record.
void show_tax_due(session::Session& s, xbase::Table& table, Decimal SUSZESZADO) {
  Decimal paid;
  const std::uint32_t here = table.recno();
  const int ado = table.field_index("ADO");
  for (table.go_top(); !table.eof(); table.skip()) paid += std::get<Decimal>(table.get(ado));
  table.go_to(here);

  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.write(v.MXS, 1, "Fizetendő adó:"_cp, v.SZINK.set.standard());
  screen.write(v.MXS, 15, format(Value(SUSZESZADO - paid), "99999999"), term::parse_attr("w/n"));
}

// "Új rekord:" on the message row; "Igen" appends a row dated with the
// processing date and leaves Down and Enter in the keyboard, which take the
// browse onto the new row and open its date.
void ask_new_row(session::Session& s, xbase::Table& table) {
  ui::KitState& v = s.screen();
  term::Console& console = s.kit.console();
  v.MFEL = 2;
  s.kit.ALKERD(1, "Új rekord:"_cp, {"Igen", "Nem"});
  if (v.MFEL == 1) {
    s.data.areas.select(session::work_area("adoelsz"));
    if (data::ADDREC(s.data, 5)) {
      table.put("ADODATUM", Value(s.KDATE()));
      table.unlock();
      const std::uint32_t added = table.recno();
      show_count(s, table);
      // One row back, so that Down lands on the new row wherever its date
      // puts it; a row that comes first has nothing before it.
      table.skip(-1);
      if (table.bof()) {
        table.go_to(added);
        console.push_key(key::kEnter);
      } else {
        console.push_keys({key::kDown, key::kEnter});
      }
    } else {
      s.kit.ALU(data::MATAT);
    }
  }
  s.kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
}

}  // namespace

void tax_payments_browse(session::Session& s) {
  xbase::Table* found = session::year_table(s.data, "adoelsz");
  if (found == nullptr) return;
  xbase::Table& table = *found;
  s.data.areas.select(session::work_area("adoelsz"));
  const Decimal SUSZESZADO = reg::SUSZESZADO(s.data, s.KDATE());

  ui::KitState& v = s.screen();
  term::Console& console = s.kit.console();
  term::Screen& screen = s.kit.screen();
  const term::ColorSet colors = screen.colors();

  const std::string_view exit = "ESC  -  kilépés"_cp;
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, (v.MXO + 1 - static_cast<int>(exit.size())) / 2, exit);
  master::BrowseKeys keys(console);
  console.push_key(key::kLeft);

  screen.set_colors(v.SZINDBE2.set);
  // The box ends a row above the screen's bottom frame line, which it would
  // otherwise break.
  screen.box(kTop, kLeft, v.MXS - 2, kRight, term::frame_single(), screen.standard());
  show_count(s, table);

  // In date order (ado1), put back afterwards.
  const int order = table.order();
  if (table.index_count() > 0) table.set_order(1);

  std::vector<ui::BrowseColumn> columns = {
      ui::field_column(table, "ADODATUM", std::string("Dátum"_cp)),
      ui::field_column(table, "ADO", std::string("   Adó"_cp)),
      ui::field_column(table, "SZOVEG", std::string("Megjegyzés"_cp)),
      ui::field_column(table, "MERO", std::string("Mérő"_cp)),
      ui::field_column(table, "MORALL", std::string("Óraállás"_cp)),
  };
  master::KeparHooks hooks;
  hooks.past_last_row = [&](ui::BrowseEvent&) { ask_new_row(s, table); };
  hooks.after = [&] { show_tax_due(s, table, SUSZESZADO); };

  ui::BrowseOptions o;
  o.top = kTop + 1;
  o.left = kLeft + 1;
  o.bottom = v.MXS - 3;
  o.right = kRight - 1;
  o.mouse = true;
  o.handler = [&](ui::BrowseEvent& e) { return master::KEPAR(s, table, keys, e, hooks); };
  ui::TableBrowseSource source(table);
  ui::browse(console, source, std::move(columns), std::move(o));

  console.flush_keys();
  const std::uint32_t here = table.recno();
  table.set_order(order);
  table.go_to(here);
  screen.set_colors(colors);
}

}  // namespace dz::excise
