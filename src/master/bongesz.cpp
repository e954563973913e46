#include "master/bongesz.h"

#include <string_view>

#include "core/cp852.h"
#include "core/picture.h"
#include "master/kepar.h"
#include "session/year_tables.h"
#include "ui/browse_table.h"

namespace dz::master {

void BONGESZ(session::Session& s) {
  xbase::Table* found = session::year_table(s.data, s.menu.AKTALL);
  if (found == nullptr) return;
  xbase::Table& table = *found;
  s.data.areas.select(session::work_area(s.menu.AKTALL));

  ui::KitState& v = s.screen();
  term::Console& console = s.kit.console();
  term::Screen& screen = s.kit.screen();
  const term::ColorSet colors = screen.colors();

  const std::string_view exit = "ESC  -  kilépés"_cp;
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, (v.MXO + 1 - static_cast<int>(exit.size())) / 2, exit);
  BrowseKeys keys(console);
  console.push_key(term::key::kLeft);

  screen.set_colors(v.SZINDBE.set);
  // The browse takes the main screen's place below the menu bar: its frame
  // is the main screen's double one, joined to the sides that still stand
  // above it, so no frame line ends in the air.
  screen.box(3, 0, v.MXS - 1, v.MXO, "╠═╣║╝═╚║"_cp, screen.standard());
  screen.write(3, v.MXO - 5, format(Value(Decimal::from_int(table.record_count())), "99999"));

  // In the table's key order (its first index), put back afterwards.
  const int order = table.order();
  if (table.index_count() > 0) table.set_order(1);

  ui::BrowseOptions o;
  o.top = 4;
  o.left = 1;
  o.bottom = v.MXS - 2;
  o.right = v.MXO - 1;
  o.handler = [&](ui::BrowseEvent& e) { return KEPAR(s, table, keys, e); };
  ui::TableBrowseSource source(table);
  ui::browse(console, source, ui::field_columns(table), std::move(o));

  const std::uint32_t here = table.recno();
  table.set_order(order);
  table.go_to(here);
  screen.set_colors(colors);
}

}  // namespace dz::master
