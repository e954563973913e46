// The sub-menu of the operator statements (KEZELO), a third level beside
// "Kimutatások".
#include <string>
#include <vector>

#include "core/cp852.h"
#include "excise/operator_statements.h"
#include "ui/menu.h"

namespace dz::excise {

namespace {

struct Item {
  std::string_view text;
  std::string_view message;
  void (*statement)(session::Session&);
};

const std::vector<Item>& items() {
  static const std::vector<Item> list = {
      {" 1  Felhasználók           "_cp, "Jogosultság, változás"_cp, FELHASZNJ},
      {" 2  Munkafolyamat naplózás "_cp, "Bizonylatok felhasználónként"_cp, BIZNAPLOZ},
      {" 3  Utólagos módosítások   "_cp, "Jövedéki adat módosítás naplózása"_cp, UTONAPLO},
      {" 4  Visszatöltés kimutatás "_cp, "", VISSZAT},
      {" 0  Elözö menü             "_cp, "", nullptr},
  };
  return list;
}

// Draws the menu and waits for a choice; 0 on Esc. Left and Right close it,
// as on every third level.
int choose(session::Session& s, int start) {
  ui::Kit& kit = s.kit;
  ui::KitState& v = s.screen();
  term::Console& console = kit.console();
  const int width = static_cast<int>(items()[0].text.size());
  kit.MENUFEJ(3, static_cast<int>(items().size()), width);
  ui::Menu menu;
  for (std::size_t i = 0; i < items().size(); ++i)
    menu.add(v.MS + 2 * static_cast<int>(i), v.MO, items()[i].text, items()[i].message);
  term::Bindings& keys = console.bindings();
  term::KeyAction old_left = keys.set(term::key::kLeft, kit.action_VISZKI());
  term::KeyAction old_right = keys.set(term::key::kRight, kit.action_VISZKI());
  const bool mouse = console.mouse_allowed();
  console.allow_mouse(true);
  const int chosen = menu.run(console, start, "MENU2");
  console.allow_mouse(mouse);
  keys.set(term::key::kLeft, std::move(old_left));
  keys.set(term::key::kRight, std::move(old_right));
  v.SC3 = kit.screen().save();
  return chosen;
}

}  // namespace

void KEZELO(session::Session& s) {
  int& MENU2 = s.menu.MENU2;
  MENU2 = 2;
  // The screen with "Kimutatások" open, kept here: a statement may run menus
  // of its own that reuse SC2.
  const term::ScreenArea under = s.screen().SC2;
  for (;;) {
    s.kit.screen().restore(under);
    MENU2 = choose(s, MENU2);
    if (MENU2 < 1 || MENU2 > static_cast<int>(items().size())) return;
    void (*statement)(session::Session&) = items()[static_cast<std::size_t>(MENU2 - 1)].statement;
    if (statement == nullptr) return;
    statement(s);
  }
}

}  // namespace dz::excise
