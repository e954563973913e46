#include "app/main_menu.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/exit.h"
#include "app/new_year.h"
#include "core/cp852.h"
#include "core/text.h"
#include "ui/menu.h"

namespace dz::app {

void EntryPoints::set(std::string_view name, EntryPoint operation) {
  if (std::find(kNames.begin(), kNames.end(), name) == kNames.end())
    throw std::invalid_argument("the main menu calls no operation named " + std::string(name));
  if (operation)
    operations_.insert_or_assign(std::string(name), std::move(operation));
  else
    operations_.erase(std::string(name));
}

void EntryPoints::call(std::string_view name, Session& session) const {
  const auto it = operations_.find(name);
  if (it == operations_.end()) return;
  // A copy: the operation may register or remove entries while it runs.
  const EntryPoint operation = it->second;
  operation(session);
}

bool EntryPoints::has(std::string_view name) const {
  return operations_.find(name) != operations_.end();
}

EntryPoints& entry_points() {
  static EntryPoints table;
  return table;
}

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

void call(Session& s, std::string_view name) {
  entry_points().call(name, s);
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
  v.MP = static_cast<int>(items.size());
  v.MSH = width;
  // A further level (ours or one an operation opens) is placed beside this one.
  if (level == 2) v.MSH2 = width;
  kit.MENUFEJ(level);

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
  screen.write(0, 1, s.PROGNEV + " " + s.MUEV, title);
  screen.write(0, std::max(0, (v.MXO - static_cast<int>(s.CEGN.size())) / 2), s.CEGN, title);
  screen.write(0, v.MXO - 10, s.KDATE().to_string(), title);
  screen.write(v.MXS - 1, 1, s.VERZIO, v.SZINALAP.set.standard());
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

// The third level of Törzsadatok for the table in work area `area` (1 to 4).
void table_level(Session& s, int area) {
  static const std::vector<DropItem> items = {
      item(" 1  Felvitel           "),
      item(" 2  Keresés, módositás "_cp),
      item(" 3  Lista              "),
      item(" 0  Elözö menü         "_cp),
  };
  s.set_context(area);
  s.MENU2 = 2;
  // The screen with the drop-down open, kept here: an operation may run
  // menus of its own that reuse SC2.
  const term::ScreenArea under = s.screen().SC2;
  for (;;) {
    s.kit.screen().restore(under);
    s.MENU2 = run_dropdown(s, 3, 22, items, s.MENU2, Arrow::kClose, Arrow::kClose);
    switch (s.MENU2) {
      case 1:
        // Mash kinds and constants are added elsewhere: they come with the
        // installation and with each new year.
        if (area == 2 || area == 4) return;
        call(s, "FELVITEL");
        break;
      case 2:
        call(s, "KERESES");
        break;
      case 3:
        if (area == 3 || area == 4) return;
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
  s.MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    s.MENU1 = run_dropdown(s, 2, 18, items, s.MENU1, Arrow::kNothing, Arrow::kNeighbour);
    if (s.MENU1 >= 1 && s.MENU1 <= 4)
      table_level(s, s.MENU1);
    else if (s.MENU1 == 5)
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
  s.set_context(5);
  s.MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    s.MENU1 = run_dropdown(s, 2, 21, items, s.MENU1, Arrow::kNeighbour, Arrow::kNeighbour);
    if (s.MENU1 < 1 || s.MENU1 > 7) return false;
    s.ANYOM = true;
    switch (s.MENU1) {
      case 1:
        call(s, "FOZNBE");
        break;
      case 2:
      case 3:
      case 4:
        call(s, "FOZLISTA");  // the form follows MENU1
        break;
      case 5:
        call(s, "BONGESZ");
        break;
      case 6:
        call(s, "NAV_J22");
        break;
      case 7:
        if (s.settings.settles_j16(s.company_record, s.CEGN))
          call(s, "NAV_J16");
        else
          s.kit.ALU("Itt nem kell.");
        break;
    }
  }
}

bool szamlazas(Session& s) {
  KitState& v = s.screen();
  s.ED = s.URESDAT;
  s.set_context(6);
  s.MENU1 = 1;
  const term::ScreenArea bar = v.SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    std::string osa = " 5  " + pad_right(s.OSASZOV, 23);
    v.MTOMB = {
        {std::string(" 1  Készítés, nyomtatás    "_cp), true, {}},
        {std::string(" 2  Számla lista           "_cp), true, {}},
        {std::string(" 3  Böngészés              "_cp), true, {}},
        {std::string(" 4  Adóhatósági ellenőrzés "_cp), true,
         std::string("Adóhatósági ellenőrzési adatszolgáltatás"_cp)},
        {std::move(osa), s.OSAS, std::string("Online Számla Adatszolgáltatás kezelés"_cp)},
        {std::string(" 0  Elözö menü             "_cp), true, {}},
    };
    v.MP = static_cast<int>(v.MTOMB.size());
    s.kit.TMENUZ(2, s.MENU1, 'B', 'J');
    v.MSH2 = v.MSH;
    switch (s.MENU1) {
      case 1:
        s.kit.state().JAR2 = "Felvitel";
        s.kit.screen().clear_all();
        call(s, "BIZONY");
        if (s.TORLES) {
          // Lines of a deleted invoice are only marked; they go for good here.
          if (xbase::Table* lines = s.data.areas.table(7)) lines->pack();
          s.TORLES = false;
          s.data.areas.select(6);
        }
        break;
      case 2:
        if (s.JOGSZ > "4") return false;
        call(s, "LISTASZ");
        break;
      case 3:
        if (s.JOGSZ > "2") return false;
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

// The spirit tax of certificates issued up to today that no payment has
// settled yet.
void compute_SUSZESZADO(Session& s) {
  Decimal sum;
  if (xbase::Table* reg = s.data.areas.table(5)) {
    for (reg->go_top(); !reg->eof(); reg->skip()) {
      const Date paid = std::get<Date>(reg->get("SZARVDAT"));
      const Date issued = std::get<Date>(reg->get("SZARMDAT"));
      if (paid.empty() && !issued.empty() && issued <= s.KDATE())
        sum += std::get<Decimal>(reg->get("SZESZADO"));
    }
    reg->go_top();
  }
  s.SUSZESZADO = sum;
  if (xbase::Table* tax = s.data.areas.table(8)) tax->go_top();
  s.data.areas.select(8);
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
  s.set_context(8);
  s.MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    s.MENU1 = run_dropdown(s, 2, 21, items, s.MENU1, Arrow::kNeighbour, Arrow::kNeighbour);
    if (s.MENU1 < 1 || s.MENU1 > 5) return false;
    s.ANYOM = true;
    switch (s.MENU1) {
      case 1:
        compute_SUSZESZADO(s);
        call(s, "BONGESZ");
        break;
      case 2:
        compute_SUSZESZADO(s);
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
  s.MENU1 = 1;
  const term::ScreenArea bar = s.screen().SC1;
  for (;;) {
    s.kit.screen().restore(bar);
    s.MENU1 = run_dropdown(s, 2, 20, items, s.MENU1, Arrow::kNeighbour, Arrow::kNothing);
    switch (s.MENU1) {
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
