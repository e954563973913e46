#include "excise/period_question.h"

#include <string>

#include "core/cp852.h"
#include "master/record_form.h"
#include "ui/form.h"
#include "ui/reade.h"

namespace dz::excise {

namespace {

constexpr int kLabelCol = 1;
constexpr int kFirstCol = 10;
constexpr int kLastCol = 22;

Date first_of_year(const session::Session& s) {
  const int year = std::stoi(s.identity.MUEV.empty() ? "0" : s.identity.MUEV);
  const std::optional<Date> first = Date::from_ymd(year, 1, 1);
  return first ? *first : s.KDATE();
}

}  // namespace

std::optional<Period> ask_period(session::Session& s) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  master::clear_message_row(s);
  const term::Attr label = v.SZINK.set.standard();
  screen.write(v.MXS, kLabelCol, "Idöszak:"_cp, label);
  screen.write(v.MXS, kLastCol - 1, "-", label);

  Period period{first_of_year(s), s.KDATE()};
  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  ui::Form form(s.kit, "IDOSZAK");
  form.add(v.MXS, kFirstCol, ui::bind_date(period.first));
  form.add(v.MXS, kLastCol, ui::bind_date(period.last), {},
           [&period] { return period.first <= period.last; });
  const bool left = ui::READE(form);
  screen.set_colors(colors);
  master::clear_message_row(s);
  if (left) return std::nullopt;
  return period;
}

}  // namespace dz::excise
