// The selection questions of the online reporting list, on the bottom row.
#include "core/cp852.h"
#include "core/text.h"
#include "online/log_rules.h"
#include "online/menu_rows.h"
#include "online/osalist.h"

namespace dz::online {

namespace {

bool is_month(const std::string& month) {
  return month.size() == 2 && month >= "01" && month <= "12";
}

void ask_months(session::Session& s, OsaListChoice& c) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.write(v.MXS, 40, "Időszak:    - "_cp, v.SZINK.set.standard());
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  ui::Form form(s.kit, "OSALIST");
  form.add(v.MXS, 49, ui::bind_text(c.from, "KHO"), "99", [&c] { return is_month(c.from); });
  form.add(v.MXS, 54, ui::bind_text(c.to, "VHO"), "99",
           [&c] { return is_month(c.to) && c.to >= c.from; });
  const bool escaped = read_with_escape(form).escaped;
  screen.set_colors(colors);
  // Esc lists the whole year rather than a range half typed.
  if (escaped || !is_month(c.from) || !is_month(c.to) || c.to < c.from) c.from = "01", c.to = "12";
}

// "Számla:" and the number; false when the user left the field empty.
bool ask_number(session::Session& s, OsaListChoice& c) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const bool large = v.MXS >= 29;
  const int col = large ? 82 : 0;
  if (!large) clear_bottom_row(s);
  const std::string_view label = "Számla:"_cp;
  screen.write(v.MXS, col, label, v.SZINK.set.standard());
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  std::string number(6, ' ');
  ui::Form form(s.kit, "OSALIST");
  form.add(v.MXS, col + static_cast<int>(label.size()) + 1, ui::bind_text(number, "XSZAMSZAM"),
           "@K! X99999", [&number] {
             number = stored_number(number);
             return true;
           });
  const bool escaped = read_with_escape(form).escaped;
  screen.set_colors(colors);
  c.SZAMSZAM = stored_number(number);
  return !escaped && !trim(number).empty();
}

}  // namespace

OsaListChoice ask_osalist_choice(session::Session& s) {
  ui::KitState& v = s.screen();
  OsaListChoice c;
  v.MFEL = 1;
  s.kit.ALKERD(0, "",
               {"Mind", "Feldolgozás alatt"_cp, "Hibás"_cp, "Nincs válasz"_cp, "Nincs kapcsolat",
                "Egy számla"_cp});
  const int chosen = v.MFEL;
  c.selection =
      chosen >= 1 && chosen <= 6 ? static_cast<ListSelection>(chosen - 1) : ListSelection::kAll;
  if (c.selection == ListSelection::kOneInvoice) {
    c.by_number = true;
    // Without a number there is nothing to pick: the whole log is listed.
    if (!ask_number(s, c)) c.selection = ListSelection::kAll;
    clear_bottom_row(s);
    return c;
  }
  v.MFEL = 1;
  s.kit.ALKERD(0, "Sorrend:", {"Idő"_cp, "Számlaszám"_cp});
  c.by_number = v.MFEL == 2;
  if (chosen == 1) ask_months(s, c);
  clear_bottom_row(s);
  return c;
}

}  // namespace dz::online
