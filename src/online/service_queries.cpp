// The questions the management menu puts to the service: is an invoice
// number on record, and who is the taxpayer of a tax number.
#include <array>

#include "core/cp852.h"
#include "core/text.h"
#include "online/menu_rows.h"
#include "online/osakez.h"
#include "online/sender.h"

namespace dz::online {

namespace {

// The parts of the taxpayer's address the box shows under its name, one a
// row, in this order.
constexpr std::array<std::string_view, 10> kAddressParts = {
    "postalCode", "city", "streetName", "publicPlaceCategory", "number", "building", "staircase",
    "floor",      "door", "lotNumber"};

std::string user_text(const ServiceAnswer& answer, Ns ns, std::string_view local) {
  return utf8_to_cp852(answer.value(ns, local), true);
}

// The tax number typed: 11 digits, of which the first 8 name the taxpayer;
// empty when the user left the field.
std::string ask_tax_number(session::Session& s) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  clear_bottom_row(s);
  const std::string_view label = "Adószám:"_cp;
  screen.write(v.MXS, 0, label, v.SZINK.set.standard());
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  std::string number(11, ' ');
  ui::Form form(s.kit, "OSAKEZ");
  form.add(v.MXS, static_cast<int>(label.size()) + 1, ui::bind_text(number, "XADOSZAM"),
           "@R 99999999-9-99");
  const bool escaped = read_with_escape(form).escaped;
  screen.set_colors(colors);
  return escaped ? std::string() : std::string(trim(number));
}

void show_taxpayer(session::Session& s, const ServiceAnswer& answer) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea saved = screen.save();
  const term::Attr color = v.SZINFF.set.standard();
  screen.clear(v.MXS - 18, 7, v.MXS - 2, v.MXO, color);
  screen.box(v.MXS - 18, 7, v.MXS - 2, v.MXO, term::frame_single(), color);
  const bool valid = answer.value(Ns::kApi, "taxpayerValidity").starts_with("true");
  screen.write(v.MXS - 16, 9,
               std::string(valid ? "Van" : "Nincs") +
                   std::string(" ez az adószám a NAV ezen homokozójában."_cp),
               color);
  int row = v.MXS - 14;
  screen.write(row++, 9, user_text(answer, Ns::kApi, "taxpayerName"), color);
  for (const std::string_view local : kAddressParts)
    screen.write(row++, 9, user_text(answer, Ns::kBase, local), color);
  s.kit.console().read_key();
  screen.restore(saved);
}

}  // namespace

void OSASZLEK(session::Session& s) {
  const std::optional<std::string> number = ask_invoice_number(s);
  if (!number) return;
  announce_on_row(s, " Számla a NAV-nál lekérdezés"_cp, s.screen().SZING);
  const ServiceAnswer answer(send_management_request(s, {'5', *number}));
  clear_bottom_row(s);
  // A service not reached or refusing the question has not said the invoice is missing.
  const RequestVerdict verdict =
      request_verdict(answer, {std::string("Nincs válasz."_cp), Tone::kPlain});
  if (!verdict.answered) {
    show_until_key(s, verdict.shown);
  } else if (answer.value(Ns::kApi, "invoiceCheckResult").starts_with("true")) {
    s.kit.ALU(*number + std::string(" számla a NAV-nál van."_cp));
  } else {
    s.kit.ALU("A számla nincs a NAV-nál (vagy többször?)."_cp);
  }
  clear_bottom_row(s);
}

void taxpayer_query(session::Session& s) {
  const std::string digits = ask_tax_number(s);
  if (digits.empty()) return clear_bottom_row(s);
  if (digits.size() < 8) {
    s.kit.ALU("Az adószám első 8 jegye kell!"_cp);
    return clear_bottom_row(s);
  }
  const std::string tax_number = digits.substr(0, 8);
  s.kit.screen().write(s.screen().MXS, 23, " lekérdezése "_cp, s.screen().SZINK.set.standard());
  s.kit.console().refresh();
  const ServiceAnswer answer(send_management_request(s, {'3', tax_number}));
  clear_bottom_row(s);
  const RequestVerdict verdict = request_verdict(answer, {"Nincs NAV kapcsolat!", Tone::kHiba});
  if (!verdict.answered) return show_until_key(s, verdict.shown);
  show_taxpayer(s, answer);
}

}  // namespace dz::online
