// The notification screen (NAVBEJ).
#include "excise/notification.h"

#include <algorithm>
#include <cctype>

#include "core/cp852.h"

namespace dz::excise {

namespace {

constexpr std::string_view kDeveloper = "VELORIN Kft";

void label_and_value(session::Session& s, int row, int col, std::string_view label,
                     std::string_view value) {
  term::Screen& screen = s.kit.screen();
  screen.write(row, col, label, s.screen().SZINK.set.standard());
  screen.write(row, col + static_cast<int>(label.size()) + 1, value, term::parse_attr("w/n"));
}

}  // namespace

std::string dashed_tax_number(std::string_view digits) {
  const bool plain = digits.size() == 11 && std::all_of(digits.begin(), digits.end(), [](char c) {
                       return std::isdigit(static_cast<unsigned char>(c)) != 0;
                     });
  if (!plain) return std::string(digits);
  return std::string(digits.substr(0, 8)) + "-" + std::string(digits.substr(8, 1)) + "-" +
         std::string(digits.substr(9, 2));
}

void NAVBEJ(session::Session& s) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  term::Console& console = s.kit.console();
  const term::ScreenArea saved = screen.save();
  const term::ColorSet colors = screen.colors();
  screen.clear_all();
  console.flush_keys();

  screen.fill(0, 0, 0, v.MXO, ' ', term::parse_attr("w/n"));
  screen.write(0, 0, "Durezezi NAV bejelentés "_cp, term::parse_attr("n/g"));
  screen.box(1, 0, v.MXS - 1, v.MXO, term::frame_single(), term::parse_attr("g/n"));

  const std::string tax_number = dashed_tax_number(s.settings.developer_tax_number);
  label_and_value(s, 8, 2, "Program neve: ", s.identity.PROGNEV);
  label_and_value(s, 8, 41, " azonosítója:"_cp, s.identity.CVIDA);
  label_and_value(s, 12, 2, "Program fejlesztő neve:"_cp, kDeveloper);
  label_and_value(s, 12, 55, "adószáma:"_cp, tax_number);
  label_and_value(s, 16, 2, "Értékesítő/rendelkezésre bocsátó:"_cp, kDeveloper);
  label_and_value(s, 16, 55, "adószáma:"_cp, tax_number);

  screen.write(v.MXS, 0, "Kész."_cp, v.SZINK.set.standard());
  console.wait_key();
  screen.set_colors(colors);
  screen.restore(saved);
}

}  // namespace dz::excise
