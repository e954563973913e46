#include "online/log_browse.h"

#include "core/cp852.h"
#include "core/picture.h"
#include "data/access.h"
#include "data/tables.h"
#include "online/log_rules.h"
#include "online/menu_rows.h"
#include "ui/browse_table.h"
#include "xbase/error.h"

namespace dz::online {

namespace {

namespace key = term::key;

void show_exit(session::Session& s) {
  clear_bottom_row(s);
  s.kit.screen().write(s.screen().MXS, 1, "Kilépés - ESC"_cp);
}

void show_count(session::Session& s, const xbase::Table& log) {
  const ui::KitState& v = s.screen();
  s.kit.screen().write(3, v.MXO - 5, format(Value(Decimal::from_int(log.record_count())), "99999"));
}

// Deletes the current record for good: the table packed, its indexes
// rebuilt, the browse on in time order from the first record.
void delete_record(session::Session& s, xbase::Table& log) {
  s.data.areas.select(data::osalog::kArea);
  if (!data::FILLOCK(s.data, 5)) {
    s.kit.ALU(s.fixed.MATATSZ);
    return;
  }
  try {
    log.mark_deleted();
    log.commit();
    log.pack();
  } catch (const xbase::XbaseError& e) {
    s.kit.ALU(e.what());
  }
  log.unlock();
  log_back_to_time_order(log);
}

}  // namespace

ui::BrowseAction OSAFUNC(session::Session& s, xbase::Table& log, ui::BrowseEvent& e) {
  if (e.mode != ui::BrowseMode::kException) return ui::BrowseAction::kContinue;
  if (e.key == key::kEsc) return ui::BrowseAction::kLeave;
  if (e.key != key::kCtrlT || log.eof()) return ui::BrowseAction::kContinue;
  const LogEntry entry = log_entry(log);
  if (blocks_submission(entry.ISTATUS)) {
    s.kit.ALU(std::string("Nem törölhető: "_cp) + entry.ISTATUS +
              std::string(" állapotú rekord nélkül a számla újra beküldhető lenne!"_cp));
    show_exit(s);
    return ui::BrowseAction::kContinue;
  }
  ui::KitState& v = s.screen();
  v.MFEL = 2;
  s.kit.ALKERD(0, "Biztos, hogy törölni akarja:"_cp, {"Igen", "Nem"});
  show_exit(s);
  if (v.MFEL != 1) return ui::BrowseAction::kContinue;
  delete_record(s, log);
  show_count(s, log);
  e.browse.refresh();
  return ui::BrowseAction::kRedraw;
}

void log_browse(session::Session& s, xbase::Table& log) {
  ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const term::ColorSet colors = screen.colors();
  log_by_number(s, log);
  show_exit(s);
  screen.set_colors(v.SZINDBE.set);
  screen.box(3, 1, v.MXS - 2, v.MXO - 1, term::frame_double(), screen.standard());
  show_count(s, log);
  ui::BrowseOptions o;
  o.top = 4;
  o.left = 2;
  o.bottom = v.MXS - 3;
  o.right = v.MXO - 2;
  o.heading_separator = "═"_cp;
  o.handler = [&](ui::BrowseEvent& e) { return OSAFUNC(s, log, e); };
  ui::TableBrowseSource source(log);
  ui::browse(s.kit.console(), source, ui::field_columns(log), std::move(o));
  log_back_to_time_order(log);
  screen.set_colors(colors);
  screen.restore(saved);
}

}  // namespace dz::online
