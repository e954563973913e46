#include "online/osakez.h"

#include <filesystem>

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "online/log_browse.h"
#include "online/osalist.h"
#include "online/stored_document.h"
#include "session/report_output.h"
#include "session/session_error.h"
#include "session/year_tables.h"

namespace dz::online {

namespace {

const std::vector<ui::TableMenuEntry>& menu_items() {
  static const std::vector<ui::TableMenuEntry> items = {
      {" 1  Lista                 ", true, {}},
      {" 2  NAV kapcsolat teszt   ", true, {}},
      {std::string(" 3  Feldolgoz. ellenőrzés "_cp), true,
       std::string("A nem feldolgozott számlák állapotának lekérdezése."_cp)},
      {std::string(" 4  Számlaszám lekérdezés "_cp), true,
       std::string("ABORTED, ERROR  estén a NAV-nál van-e a számla"_cp)},
      {std::string(" 5  Üzemzavar vége beírás "_cp), true, std::string("Számlánként"_cp)},
      {std::string(" 6  Küldés ismétlése      "_cp), true,
       std::string("Üzemzavar miatt tárolt számla beküldése 24 órán belül. (Főbelövés)"_cp)},
      {std::string(" 7  Böngészés             "_cp), true, {}},
      {std::string(" 8  Adószám lekérés       "_cp), true, {}},
      {std::string(" 0  Előző menü            "_cp), true, {}},
  };
  return items;
}

// Runs the command of item `item`; false when the menu ends.
bool run_item(session::Session& s, int item, xbase::Table& log) {
  switch (item) {
    case 1: {
      const session::Destination to = session::ANYOMKER(s.kit);
      OSALIST(s, to);
      return true;
    }
    case 2:
      connection_test(s);
      return true;
    case 3:
      processing_check(s, log);
      return true;
    case 4:
      OSASZLEK(s);
      return true;
    case 5:
      outage_end(s, log);
      return true;
    case 6:
      return resend(s, log);
    case 7:
      log_browse(s, log);
      return true;
    case 8:
      taxpayer_query(s);
      return true;
    default:
      return false;
  }
}

}  // namespace

void OSAKEZ(session::Session& s) {
  session::CallLevel level("OSAKEZ");
  ui::KitState& v = s.screen();
  xbase::Table* log = session::year_table(s.data, "osalog");
  if (log == nullptr) {
    s.kit.ALU("Ebben az évben nincs online számla napló (2021-től van)."_cp);
    return;
  }
  std::error_code ec;
  std::filesystem::create_directories(XMLKNYV(s.paths), ec);
  const int area = s.data.areas.current();
  const term::ScreenArea saved = s.kit.screen().save();
  const std::vector<ui::TableMenuEntry> saved_menu = v.MTOMB;
  const int saved_items = v.MP;
  s.data.areas.select(data::osalog::kArea);
  int item = 1;
  for (;;) {
    v.MTOMB = menu_items();
    v.MP = static_cast<int>(v.MTOMB.size());
    s.kit.TMENUZ(3, item, 'N', 'N');
    if (item == 0 || item == v.MP) break;
    if (!run_item(s, item, *log)) break;
    s.data.areas.select(data::osalog::kArea);
  }
  v.MTOMB = saved_menu;
  v.MP = saved_items;
  s.kit.screen().restore(saved);
  s.data.areas.select(area);
}

}  // namespace dz::online
