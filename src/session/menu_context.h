// What the main menu hands the operation it calls besides the parts of the
// session: the choice of each menu level, the table the operation works on
// and the modes the maintenance operations share. MENU0 and the menu
// geometry are the screen kit's (ui::KitState).
#pragma once

#include <string>
#include <string_view>

#include "data/session.h"

namespace dz::session {

struct MenuContext {
  int MENU1 = 1, MENU2 = 1;
  // The current table: its work area, alias, display name and key
  // expression, as the catalogue has them; no table until the first
  // set_context().
  int ALLOMANY = 0;
  std::string AKTALL, AKTNEV, AKTIND;
  bool FELVITEL = false, KERES = false;
  long PREVREC = 0;
  bool UJBIZ = false, TORLES = false;
  // The Forgalom and Kimutatások items send their output to the printer
  // unless the operation asks.
  bool ANYOM = false;
  bool PAPIR = false;
  std::string CONDI = ".T.";

  // Makes the year table `table` the current one and selects its work area.
  void set_context(data::DataSession& data, std::string_view table);
};

}  // namespace dz::session
