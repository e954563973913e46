#include "app/main_menu.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/exit.h"
#include "app/new_year.h"
#include "core/cp852.h"
#include "core/text.h"
#include "session/year_tables.h"
#include "ui/menu.h"

namespace dz::app {

namespace {

using ui::KitState;

// What Left and Right do in a drop-down.
enum class Arrow {
  kNothing,    // swallowed: the bar would wrap round to its other end
  kClose,      // closes this menu (third levels)
  kNeighbour,  // closes it and opens the neighbouring bar item's drop-down
};

// The mark after items that open a further level (a right-pointing
// triangle in the console's glyphs).
constexpr char kSubmenuMark = '\x10';

struct DropItem {
  std::string text;
  std::string message;
};

// An item that opens a further level.
DropItem submenu(std::string_view text, std::string_view message = {}) {
  return {std::string(text) + kSubmenuMark, std::string(message)};
}
DropItem item(std::string_view text, std::string_view message = {}) {
  return {std::string(text), std::string(message)};
}

// An item whose operation no module has brought yet says so, rather than
// doing nothing as if it had been done.
void not_available(Session& s) {
  s.kit.ALU(session::kNotAvailable);
}

void call(Session& s, std::string_view name) {
  if (!s.registry.entry_points.has(name)) return not_available(s);
  s.registry.entry_points.call(name, s);
}

void list_register(Session& s, session::ListForm form) {
  if (!s.registry.entry_points.has_listing()) return not_available(s);
  s.registry.entry_points.call_listing(s, form);
}

term::KeyAction arrow_action(ui::Kit& kit, Arrow arrow, bool left) {
  switch (arrow) {
    case Arrow::kNothing:
      return kit.action_NOTHING();
    case Arrow::kClose:
      return kit.action_VISZKI();
    case Arrow::kNeighbour:
      break;
  }
  return left ? kit.action_BALRA() : kit.action_JOBRA();
}

// Draws a drop-down of level 2 (under the bar item MENU0) or 3 (beside the
// level-2 one) with the kit's frame, places the items on every second row
// and runs it starting on `start`. Returns the chosen item, 0 on Esc. The
// whole screen after the choice is kept in SC2 or SC3.
int run_dropdown(Session& s, int level, int width, const std::vector<DropItem>& items, int start,
                 Arrow left, Arrow right) {
  ui::Kit& kit = s.kit;
  KitState& v = s.screen();
  term::Console& console = kit.console();
  // A further level (ours or one an operation opens) is placed beside this one.
  if (level == 2) v.MSH2 = width;
  kit.MENUFEJ(level, static_cast<int>(items.size()), width);

  ui::Menu menu;
  for (std::size_t i = 0; i < items.size(); ++i)
    menu.add(v.MS + 2 * static_cast<int>(i), v.MO, items[i].text, items[i].message);

  term::Bindings& keys = console.bindings();
  term::KeyAction old_left = keys.set(term::key::kLeft, arrow_action(kit, left, true));
  term::KeyAction old_right = keys.set(term::key::kRight, arrow_action(kit, right, false));
  const bool mouse = console.mouse_allowed();
  console.allow_mouse(true);
  const int chosen = menu.run(console, start, level == 3 ? "MENU2" : "MENU1");
  console.allow_mouse(mouse);
  keys.set(term::key::kLeft, std::move(old_left));
  keys.set(term::key::kRight, std::move(old_right));
  (level == 3 ? v.SC3 : v.SC2) = kit.screen().save();
  return chosen;
}

// ------------------------------------------------------------------ screen

struct BarItem {
  std::string_view text;
  std::string_view message;
};

const std::array<BarItem, 6>& bar_items() {
  static const std::array<BarItem, 6> items = {{
      {" Törzsadatok "_cp, "Bérfőzető, cefre/párlat, számla cikk, konstansok"_cp},
      {" Forgalom ", "Főzés"_cp},
      {" Számlázás "_cp, {}},
      {" Kimutatások "_cp, {}},
      {" Segédletek "_cp, "Nyomtatás, listák képernyöre, ellenőrzés"_cp},
      {" Vége "_cp, {}},
  }};
  return items;
}

void draw_main_screen(Session& s) {
  ui::Kit& kit = s.kit;
  KitState& v = s.screen();
  term::Screen& screen = kit.screen();
  kit.KEPALAP("w/n*");
  screen.box(0, 0, v.MXS - 1, v.MXO, term::frame_double());
  const term::Attr title = term::parse_attr("n/w");
  screen.clear(0, 0, 0, v.MXO, title);
  const std::string& CEGN = s.company.CEGN;
  screen.write(0, 1, s.identity.PROGNEV + " " + s.identity.MUEV, title);
  screen.write(0, std::max(0, (v.MXO - static_cast<int>(CEGN.size())) / 2), CEGN, title);
  screen.write(0, v.MXO - 10, s.KDATE().to_string(), title);
  screen.write(v.MXS - 1, 1, s.identity.VERZIO, v.SZINALAP.set.standard());
}

// One pass of the bar: its lines, its items (their columns kept in MEO1 to
// MEO6 for the drop-downs) and the choice. 0 on Esc.
int run_bar(Session& s) {
  ui::Kit& kit = s.kit;
  KitState& v = s.screen();
  term::Screen& screen = kit.screen();
  term::Console& console = kit.console();
  screen.set_colors(v.SZINM1.set);
  const char line = "═"_cp[0];
  screen.hline(1, 1, v.MXO - 1, line, screen.standard());
  screen.hline(3, 1, v.MXO - 1, line, screen.standard());
  // The lines join the outer frame instead of running into it.
  for (const int row : {1, 3}) {
    screen.put(row, 0, "╠"_cp[0], screen.standard());
    screen.put(row, v.MXO, "╣"_cp[0], screen.standard());
  }
  screen.clear(2, 1, 2, v.MXO - 1);

  const int gap = v.MXO > 79 ? 5 : 2;
  ui::Menu menu;
  int col = 2;
  for (std::size_t i = 0; i < bar_items().size(); ++i) {
    const BarItem& b = bar_items()[i];
    v.MEO[i + 1] = col;
    menu.add(2, col, b.text, b.message);
    col += static_cast<int>(b.text.size()) + gap;
  }
  const bool mouse = console.mouse_allowed();
  console.allow_mouse(true);
  const int chosen = menu.run(console, v.MENU0, "MENU0");
  console.allow_mouse(mouse);
  return chosen;
}

// ------------------------------------------------------------- drop-downs

// Each drop-down runs until it is closed; true when the program must end.
// It stays open after an operation returns, on the item chosen, drawn over
// the screen of the bar's last choice (SC1). That screen is copied on entry,
// because the operations run menus of their own that reuse SC1 to SC3.

// The tables of Törzsadatok, items 1 to 4.
constexpr std::array<std::string_view, 4> kMasterTables = {"vevo", "cefre", "cikk", "konst"};

// The third level of Törzsadatok for the master table `table`.
void table_level(Session& s, std::string_view table) {
  static const std::vector<DropItem> items = {
      item(" 1  Felvitel           "),
      item(" 2  Keresés, módositás "_cp),
      item(" 3  Lista              "),
      item(" 0  Elözö menü         "_cp),
  };
  s.set_context(table);
  int& MENU2 = s.menu.MENU2;
  MENU2 = 2;
  // The screen with the drop-down open, kept here: an operation may run
  // menus of its own that reuse SC2.
  const term::ScreenArea under = s.screen().SC2;
  for (;;) {
    s.kit.screen().restore(under);
    MENU2 = run_dropdown(s, 3, 22, items, MENU2, Arrow::kClose, Arrow::kClose);
    switch (MENU2) {
      case 1:
        // Mash kinds and constants are added elsewhere: they come with the
        // installation and with each new year.
        if (table == "cefre" || table == "konst") return;
        call(s, "FELVITEL");
        break;
      case 2:
        call(s, "KERESES");
        break;
      case 3:
        if (table == "cikk" || table == "konst") return;
        call(s, "LISTA");
        break;
      default:
        return;
    }
  }
}

bool torzsadatok(Session& s) {
  static const std::vector<DropItem> items = {
      submenu(" 1  Bérfőzető     "_cp), submenu(" 2  Cefre/párlat  "_cp),
      submenu(" 3  Számla cikk   "_cp), submenu(" 4  Konstansok    "),
      item(" 5  NAV bejelentés "_cp),   item(" 0  Elözö menü     "_cp),
  };
  int& MENU1 = s.menu.MENU1;
  MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    MENU1 = run_dropdown(s, 2, 18, items, MENU1, Arrow::kNothing, Arrow::kNeighbour);
    if (MENU1 >= 1 && MENU1 <= 4)
      table_level(s, kMasterTables[MENU1 - 1]);
    else if (MENU1 == 5)
      call(s, "NAVBEJ");
    else
      return false;
  }
}

bool forgalom(Session& s) {
  static const std::vector<DropItem> items = {
      item(" 1  Főzés adatok     "_cp, "Bérfőzési napló"_cp),
      item(" 2  Egysoros lista   ", "Azonosítók, dátumok, főzési díj, szeszadó"_cp),
      item(" 3  Részletes lista  "_cp),
      item(" 4  Összesítő        "_cp, "Cefre fajtánként"_cp),
      item(" 5  Böngészés        "_cp),
      item(" 6  NAV_J22 bevallás "_cp, "Elektronikus bevallás"_cp),
      item(" 7  NAV_J16 elszám.  "_cp, "Elektronikus bevallás"_cp),
      item(" 0  Elözö menü       "_cp),
  };
  s.set_context("divavo");
  int& MENU1 = s.menu.MENU1;
  MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    MENU1 = run_dropdown(s, 2, 21, items, MENU1, Arrow::kNeighbour, Arrow::kNeighbour);
    if (MENU1 < 1 || MENU1 > 7) return false;
    s.menu.ANYOM = true;
    switch (MENU1) {
      case 1:
        call(s, "FOZNBE");
        break;
      case 2:
        list_register(s, session::ListForm::kOneLine);
        break;
      case 3:
        list_register(s, session::ListForm::kDetailed);
        break;
      case 4:
        list_register(s, session::ListForm::kSummary);
        break;
      case 5:
        call(s, "BONGESZ");
        break;
      case 6:
        call(s, "NAV_J22");
        break;
      case 7:
        if (s.settings.settles_j16(s.identity.company_record, s.company.CEGN))
          call(s, "NAV_J16");
        else
          s.kit.ALU("Itt nem kell.");
        break;
    }
  }
}

bool szamlazas(Session& s) {
  KitState& v = s.screen();
  s.identity.ED = s.identity.URESDAT;
  s.set_context("szamla");
  int& MENU1 = s.menu.MENU1;
  MENU1 = 1;
  const term::ScreenArea bar = v.SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    std::string osa = " 5  " + pad_right(s.identity.OSASZOV, 23);
    v.MTOMB = {
        {std::string(" 1  Készítés, nyomtatás    "_cp), true, {}},
        {std::string(" 2  Számla lista           "_cp), true, {}},
        {std::string(" 3  Böngészés              "_cp), true, {}},
        {std::string(" 4  Adóhatósági ellenőrzés "_cp), true,
         std::string("Adóhatósági ellenőrzési adatszolgáltatás"_cp)},
        {std::move(osa), s.identity.OSAS, std::string("Online Számla Adatszolgáltatás kezelés"_cp)},
        {std::string(" 0  Elözö menü             "_cp), true, {}},
    };
    v.MP = static_cast<int>(v.MTOMB.size());
    s.kit.TMENUZ(2, MENU1, 'B', 'J');
    v.MSH2 = v.MSH;
    switch (MENU1) {
      case 1:
        s.kit.state().JAR2 = "Felvitel";
        s.kit.screen().clear_all();
        call(s, "BIZONY");
        if (s.menu.TORLES) {
          // Lines of a deleted invoice are only marked; they go for good here.
          if (xbase::Table* lines = session::year_table(s.data, "tetel")) lines->pack();
          s.menu.TORLES = false;
          s.data.areas.select(session::work_area("szamla"));
        }
        break;
      case 2:
        if (s.workstation.JOGSZ > "4") return false;
        call(s, "LISTASZ");
        break;
      case 3:
        if (s.workstation.JOGSZ > "2") return false;
        call(s, "BONGESZ");
        break;
      case 4:
        call(s, "AHEASZ");
        break;
      case 5:
        call(s, "OSAKEZ");
        break;
      default:
        return false;
    }
  }
}

// The tax entries start from the first job and the first payment, with the
// payments selected; the unsettled spirit tax they show is computed by the
// register module when they ask for it.
void rewind_tax_tables(Session& s) {
  for (std::string_view table : {"divavo", "adoelsz"})
    if (xbase::Table* t = session::year_table(s.data, table)) t->go_top();
  s.data.areas.select(session::work_area("adoelsz"));
}

bool kimutatasok(Session& s) {
  static const std::vector<DropItem> items = {
      item(" 1  Adó, mérőóra      "_cp, "Adóbefizetések, mérőóra állás"_cp),
      item(" 2  Adóelszámolás     "_cp, "Lista"),
      item(" 3  Cefrekészlet      "_cp),
      item(" 4  Szeszkészlet      "_cp),
      submenu(" 5  Kezelö kimutatás "_cp),
      item(" 0  Elözö menü        "_cp),
  };
  s.set_context("adoelsz");
  int& MENU1 = s.menu.MENU1;
  MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    MENU1 = run_dropdown(s, 2, 21, items, MENU1, Arrow::kNeighbour, Arrow::kNeighbour);
    if (MENU1 < 1 || MENU1 > 5) return false;
    s.menu.ANYOM = true;
    switch (MENU1) {
      case 1:
        rewind_tax_tables(s);
        call(s, "BONGESZ");
        break;
      case 2:
        rewind_tax_tables(s);
        call(s, "ADOLISTA");
        break;
      case 3:
        call(s, "CEFREKESZ");
        break;
      case 4:
        call(s, "SZESZKESZ");
        break;
      case 5:
        call(s, "KEZELO");
        break;
    }
  }
}

bool segedletek(Session& s) {
  static const std::vector<DropItem> items = {
      submenu(" 1  Listák kezelése "_cp),
      item(" 2  Újra indexelés   "_cp),
      item(" 3  Új év kezdése    "_cp),
      item(" 0  Elözö menü       "_cp),
  };
  int& MENU1 = s.menu.MENU1;
  MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    MENU1 = run_dropdown(s, 2, 20, items, MENU1, Arrow::kNeighbour, Arrow::kNothing);
    switch (MENU1) {
      case 1:
        call(s, "NYOMI");
        break;
      case 2:
        reindex(s);
        return true;
      case 3:
        if (UJEVKEZD(s)) return true;
        break;
      default:
        return false;
    }
  }
}

}  // namespace

MenuOutcome main_menu(Session& s) {
  KitState& v = s.screen();
  draw_main_screen(s);
  s.kit.console().flush_keys();
  v.MENU0 = 2;
  for (;;) {
    const int chosen = run_bar(s);
    if (chosen == 0 || chosen == 6) {
      exit_program(s);
      return MenuOutcome::kExit;
    }
    v.MENU0 = chosen;
    const term::ScreenArea bar = s.kit.screen().save();
    v.SC1 = bar;
    bool ends = false;
    switch (chosen) {
      case 1:
        ends = torzsadatok(s);
        break;
      case 2:
        ends = forgalom(s);
        break;
      case 3:
        ends = szamlazas(s);
        break;
      case 4:
        ends = kimutatasok(s);
        break;
      case 5:
        ends = segedletek(s);
        break;
    }
    if (ends) {
      end_keeping_marker(s);
      return MenuOutcome::kRestart;
    }
    s.kit.screen().restore(bar);
  }
}

}  // namespace dz::app
