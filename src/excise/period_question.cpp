#include "excise/period_question.h"

#include <string>

#include "core/cp852.h"
#include "master/record_form.h"
#include "ui/form.h"
#include "ui/reade.h"

namespace dz::excise {

namespace {

// The label written, the fields read in SZING, the colours and the row put
// back after.
class MessageRowQuestion {
 public:
  MessageRowQuestion(session::Session& s, std::string_view label, int col)
      : s_(s), colors_(s.kit.screen().colors()) {
    master::clear_message_row(s);
    const ui::KitState& v = s.screen();
    s.kit.screen().write(v.MXS, col, label, v.SZINK.set.standard());
    s.kit.screen().set_colors(v.SZING.set);
  }
  ~MessageRowQuestion() {
    s_.kit.screen().set_colors(colors_);
    master::clear_message_row(s_);
  }
  MessageRowQuestion(const MessageRowQuestion&) = delete;
  MessageRowQuestion& operator=(const MessageRowQuestion&) = delete;

  void write(int col, std::string_view text) {
    s_.kit.screen().write(s_.screen().MXS, col, text, s_.screen().SZINK.set.standard());
  }

 private:
  session::Session& s_;
  term::ColorSet colors_;
};

Date first_of_year(const session::Session& s) {
  const int year = std::stoi(s.identity.MUEV.empty() ? "0" : s.identity.MUEV);
  const std::optional<Date> first = Date::from_ymd(year, 1, 1);
  return first ? *first : s.KDATE();
}

}  // namespace

std::optional<Period> ask_period(session::Session& s, const PeriodQuestion& question,
                                 Period preset) {
  MessageRowQuestion asked(s, question.label, question.label_col);
  if (question.dash) asked.write(question.last_col - 1, "-");
  Period period = preset;
  ui::Form form(s.kit, std::string(question.procedure));
  const int row = s.screen().MXS;
  form.add(row, question.first_col, ui::bind_date(period.first));
  form.add(row, question.last_col, ui::bind_date(period.last), {},
           [&period] { return period.first <= period.last; });
  if (ui::READE(form)) return std::nullopt;
  return period;
}

std::optional<Date> ask_day(session::Session& s, Date preset) {
  const MessageRowQuestion asked(s, "Dátum:"_cp, 0);
  Date day = preset;
  ui::Form form(s.kit, "NAV_J22");
  form.add(s.screen().MXS, 7, ui::bind_date(day));
  if (ui::READE(form)) return std::nullopt;
  return day;
}

std::optional<Period> ask_statement_period(session::Session& s) {
  static constexpr PeriodQuestion kStatement{"Idöszak:"_cp, 1, 10, 22, true, "IDOSZAK"};
  return ask_period(s, kStatement, {first_of_year(s), s.KDATE()});
}

}  // namespace dz::excise
