#include "master/record_form.h"

#include "data/session.h"
#include "master/table_forms.h"
#include "term/screen.h"

namespace dz::master {

void INFO(session::Session& s) {
  ui::KitState& v = s.screen();
  v.JAR1 = s.menu.AKTNEV;
  v.record_count = [&s] { return static_cast<long>(data::current_table(s.data).record_count()); };
  s.kit.INFO();
}

void KEP(session::Session& s) {
  if (s.menu.ALLOMANY == kRegister) return;
  ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  screen.clear(0, 0, v.MXS, v.MXO);
  INFO(s);
  screen.box(1, 0, v.MXS - 1, v.MXO, term::frame_single(), v.SZINKERET.set.standard());
  screen.set_colors(v.SZINK.set);
  switch (s.menu.ALLOMANY) {
    case kCustomers:
      customer_labels(s);
      break;
    case kMashKinds:
      mash_kind_labels(s);
      break;
    case kItems:
      item_labels(s);
      break;
    case kConstants:
      constants_labels(s);
      break;
    case kInvoices:
      invoice_header_labels(s);
      break;
    default:
      break;
  }
  screen.set_colors(v.SZING.set);
}

void GETP(session::Session& s, ui::Form& form) {
  switch (s.menu.ALLOMANY) {
    case kCustomers:
      return customer_fields(s, form);
    case kMashKinds:
      return mash_kind_fields(s, form);
    case kItems:
      return item_fields(s, form);
    case kConstants:
      return constants_fields(s, form);
    default:
      return;
  }
}

void clear_message_row(session::Session& s) {
  const ui::KitState& v = s.screen();
  s.kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
}

void say(session::Session& s, std::string_view text) {
  clear_message_row(s);
  s.kit.screen().write(s.screen().MXS, 0, text);
}

bool refuse(session::Session& s, std::string_view why) {
  if (!s.menu.KERES) s.kit.ALU(why);
  return false;
}

}  // namespace dz::master
