// The subsequent modifications (UTONAPLO): every changed customer's earlier
// versions from the customer journal and its current one, in a read-only
// browse by customer code or by the date of the change.
#include <set>
#include <string>

#include "core/cp852.h"
#include "core/file_names.h"
#include "data/field_text.h"
#include "data/tables.h"
#include "excise/operator_statements.h"
#include "excise/scratch_table.h"
#include "master/table_place.h"
#include "session/session_error.h"
#include "ui/browse_table.h"
#include "xbase/error.h"

namespace dz::excise {

namespace {

enum class Order { kCustomer, kDate };

std::optional<Order> ask_order(session::Session& s) {
  ui::KitState& v = s.screen();
  v.MFEL = 1;
  s.kit.ALKERD(40, "Sorrend:", {"V/Sz kód"_cp, "Idörend"_cp});
  if (v.MFEL == 0) return std::nullopt;
  return v.MFEL == 1 ? Order::kCustomer : Order::kDate;
}

// Every version the journal keeps; nothing when there is no journal yet.
void copy_journal(session::Session& s, xbase::Table& zsvevo) {
  const std::filesystem::path journal =
      resolve_file_name(s.paths.year / (s.data.HKOZ + "zvevo.dbf"));
  auto opened = xbase::Table::open(journal, xbase::Access::kShared);
  if (opened.status == xbase::OpenStatus::kNotFound) return;
  if (!opened.table) throw xbase::XbaseError(journal, opened.message);
  zsvevo.append_from(*opened.table);
}

// The current version of every customer the journal has, into utolso and
// after the earlier ones.
void add_current_versions(xbase::Table& customers, xbase::Table& zsvevo, xbase::Table& utolso) {
  std::set<std::string> changed;
  for (zsvevo.go_top(); !zsvevo.eof(); zsvevo.skip())
    changed.insert(data::field_text(zsvevo, "VSZKOD"));
  const master::TablePlace kept(customers);
  customers.set_order(0);
  for (customers.go_top(); !customers.eof(); customers.skip()) {
    if (customers.deleted() || !changed.contains(data::field_text(customers, "VSZKOD"))) continue;
    append_record(customers, utolso);
    append_record(customers, zsvevo);
  }
  utolso.commit();
  zsvevo.commit();
}

void show(session::Session& s, xbase::Table& zsvevo) {
  ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  term::Console& console = s.kit.console();
  const term::ColorSet colors = screen.colors();
  screen.clear(v.MXS, 0, v.MXS, v.MXO);
  screen.write(v.MXS, 32, "[ESC]  -  kilépés"_cp);
  screen.set_colors(v.SZINDBE.set);
  screen.box(3, 1, v.MXS - 2, v.MXO - 1, term::frame_single(), screen.standard());

  ui::BrowseOptions o;
  o.top = 4;
  o.left = 2;
  o.bottom = v.MXS - 3;
  o.right = v.MXO - 2;
  o.handler = [](ui::BrowseEvent& e) {
    const bool leave = e.key == term::key::kEsc &&
                       (e.mode == ui::BrowseMode::kException || e.mode == ui::BrowseMode::kEmpty);
    return leave ? ui::BrowseAction::kLeave : ui::BrowseAction::kContinue;
  };
  zsvevo.go_top();
  ui::TableBrowseSource source(zsvevo);
  ui::browse(console, source, ui::field_columns(zsvevo), std::move(o));
  console.flush_keys();
  screen.set_colors(colors);
}

}  // namespace

void UTONAPLO(session::Session& s) {
  session::CallLevel level("UTONAPLO");
  const std::optional<Order> order = ask_order(s);
  if (!order) return;
  xbase::Table& customers = data::table_in_area(s.data, data::vevo::kArea);

  ScratchTable zsvevo(s.paths.year, "zsvevo", customers.structure());
  ScratchTable utolso(s.paths.year, "utolso", customers.structure());
  copy_journal(s, zsvevo.table());
  add_current_versions(customers, zsvevo.table(), utolso.table());
  zsvevo.index("zsvsz", *order == Order::kCustomer ? "VSZKOD+DTOS(MODDAT)" : "DTOS(MODDAT)");
  zsvevo.keep();
  utolso.keep();
  show(s, zsvevo.table());
}

}  // namespace dz::excise
