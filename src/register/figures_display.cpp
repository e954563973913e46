#include "register/figures_display.h"

#include <string_view>

#include "core/picture.h"
#include "term/color.h"

namespace dz::reg {

namespace {

// A place on each screen size.
struct Place {
  int large_row, large_col;
  int row, col;
};

void show(session::Session& s, Place at, Decimal value, std::string_view picture, term::Attr attr) {
  const bool large = s.screen().MXS > 24;
  s.kit.screen().write(large ? at.large_row : at.row, large ? at.large_col : at.col,
                       format(Value(value), picture), attr);
}

}  // namespace

void show_released_hlf(session::Session& s, int line, Decimal hlf) {
  const Place at = line == 1 ? Place{21, 44, 19, 44} : Place{22, 44, 20, 44};
  show(s, at, hlf, line == 1 ? "@E 999.9" : "@EZ 999.9", s.kit.screen().standard());
}

void show_household_use(session::Session& s, Decimal reduced) {
  show(s, {24, 43, 22, 43}, reduced, "@E 9999.9", s.screen().SZINTABLA.set.standard());
}

void show_figures(session::Session& s, const JobFigures& f) {
  const term::Attr table = s.screen().SZINTABLA.set.standard();
  show(s, {23, 35, 21, 35}, f.released_litres, "@E 9999.9", table);
  show(s, {23, 43, 21, 43}, f.released_hlf, "@E 9999.9", table);
  show_household_use(s, f.household.reduced);
  show(s, {21, 76, 19, 66}, f.split.reduced, "@E 999.9", table);
  show(s, {21, 83, 19, 73}, f.reduced_tax, "999999", table);
  show(s, {22, 76, 20, 66}, f.split.general, "@E 999.9", table);
  show(s, {22, 83, 20, 73}, f.general_tax, "999999", table);
  show(s, {23, 83, 21, 73}, f.tax, "999999", term::parse_attr("w+/n"));
  show(s, {25, 83, 22, 73}, f.fee, "999999", term::parse_attr("bg+/n"));
  show(s, {27, 83, 23, 73}, f.tax + f.fee, "999999", term::parse_attr("r+/n"));
}

}  // namespace dz::reg
