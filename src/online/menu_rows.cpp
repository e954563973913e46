#include "online/menu_rows.h"

#include "core/cp852.h"
#include "core/text.h"
#include "data/tables.h"
#include "online/log_rules.h"
#include "ui/form.h"

namespace dz::online {

term::Attr attr_of(const ui::KitState& v, Tone tone) {
  switch (tone) {
    case Tone::kHiba:
      return v.SZINHIBA.set.standard();
    case Tone::kHibaBlink:
      // Blinking is the bright background of the DOS attribute.
      return static_cast<term::Attr>(v.SZINHIBA.set.standard() | 0x80);
    case Tone::kCheck:
      return v.SZINELL.set.standard();
    case Tone::kAccepted:
      return v.SZINBE.set.standard();
    case Tone::kPlain:
      break;
  }
  return v.SZINKERET.set.standard();
}

ui::ReadResult read_with_escape(ui::Form& form) {
  bool& escape = ui::form_flags().escape;
  const bool saved = escape;
  escape = true;
  const ui::ReadResult result = form.read();
  escape = saved;
  return result;
}

void clear_bottom_row(session::Session& s) {
  const ui::KitState& v = s.screen();
  s.kit.screen().clear(v.MXS, 0, v.MXS, v.MXO);
}

std::optional<std::string> ask_invoice_number(session::Session& s) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  clear_bottom_row(s);
  const std::string_view label = "Számlaszám:"_cp;
  screen.write(v.MXS, 0, label, v.SZINK.set.standard());
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  std::string number(6, ' ');
  ui::Form form(s.kit, "OSAKEZ");
  form.add(v.MXS, static_cast<int>(label.size()) + 1, ui::bind_text(number, "XSZAMSZAM"),
           "@K! X99999", [&number] {
             number = stored_number(number);
             return true;
           });
  const ui::ReadResult read = read_with_escape(form);
  screen.set_colors(colors);
  clear_bottom_row(s);
  if (read.escaped || trim(number).empty()) return std::nullopt;
  return stored_number(number);
}

void show_until_key(session::Session& s, const Shown& shown, int col) {
  if (shown.text.empty()) return;
  term::Console& console = s.kit.console();
  const ui::KitState& v = s.screen();
  clear_bottom_row(s);
  console.screen().write(v.MXS, col, shown.text, attr_of(v, shown.tone));
  console.tone(200, 4);
  console.read_key();
  console.flush_keys();
  clear_bottom_row(s);
}

void announce_on_row(session::Session& s, std::string_view text, const ui::ColorString& color) {
  clear_bottom_row(s);
  s.kit.screen().write(s.screen().MXS, 0, text, color.set.standard());
  s.kit.console().refresh();
}

xbase::Table& log_by_number(session::Session& s, xbase::Table& log) {
  s.data.areas.select(data::osalog::kArea);
  log.set_order(2);
  log.go_top();
  return log;
}

void log_back_to_time_order(xbase::Table& log) {
  log.set_order(1);
  log.go_top();
}

}  // namespace dz::online
