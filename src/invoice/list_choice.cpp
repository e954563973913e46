// The selection questions of the invoice list, on the message row. Esc in
// a field only ends the input: the list is made with the values shown.
#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "invoice/listasz.h"
#include "master/record_form.h"
#include "ui/form.h"

namespace dz::invoice {

namespace {

constexpr int kDetailCol = 34;
constexpr int kLabelCol = 1;
constexpr int kDateCol = 8;
constexpr int kFirstMonthCol = 5;
constexpr int kLastMonthCol = 8;
constexpr int kCustomerLabelCol = 20;
constexpr int kCustomerCol = 26;
constexpr int kCustomerWidth = 8;

bool is_month(const std::string& month) {
  return month.size() == 2 && month >= "01" && month <= "12";
}

// Esc ends the read (without the leave-form question) while it runs.
class EscEndsRead {
 public:
  EscEndsRead() : saved_(ui::form_flags().escape) { ui::form_flags().escape = true; }
  ~EscEndsRead() { ui::form_flags().escape = saved_; }
  EscEndsRead(const EscEndsRead&) = delete;
  EscEndsRead& operator=(const EscEndsRead&) = delete;

 private:
  bool saved_;
};

void read_fields(session::Session& s, ListChoice& c) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const term::Attr label = v.SZINK.set.standard();
  master::clear_message_row(s);
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  ui::Form form(s.kit, "LISTASZ");
  if (c.single_day) {
    screen.write(v.MXS, kLabelCol, "Dátum:"_cp, label);
    form.add(v.MXS, kDateCol, ui::bind_date(c.KNAP, "KNAP"));
  } else {
    screen.write(v.MXS, kLabelCol, "Hó:"_cp, label);
    screen.write(v.MXS, kLastMonthCol - 1, "-", label);
    form.add(v.MXS, kFirstMonthCol, ui::bind_text(c.KHO, "KHO"), "99",
             [&c] { return is_month(c.KHO); });
    form.add(v.MXS, kLastMonthCol, ui::bind_text(c.VHO, "VHO"), "99",
             [&c] { return is_month(c.VHO) && c.VHO >= c.KHO; });
  }
  screen.write(v.MXS, kCustomerLabelCol, "vevő:"_cp, label);
  std::string customer(kCustomerWidth, ' ');
  form.add(v.MXS, kCustomerCol, ui::bind_text(customer, "XVSZKOD"));
  {
    EscEndsRead esc;
    form.read();
  }
  screen.set_colors(colors);
  c.customer = trim(customer);
}

}  // namespace

ListChoice ask_list_choice(session::Session& s) {
  ListChoice c;
  c.KNAP = s.KDATE();
  c.KHO = c.VHO = s.identity.HO;
  ui::KitState& v = s.screen();
  v.MFEL = 2;
  s.kit.ALKERD(0, "", {"Konkrét nap"_cp, "Adott hónapok"_cp});
  c.single_day = v.MFEL == 1;
  v.MFEL = 2;
  s.kit.ALKERD(kDetailCol, "", {"Részletes"_cp, "Egysoros"_cp});
  c.detailed = v.MFEL == 1;
  read_fields(s, c);
  return c;
}

}  // namespace dz::invoice
