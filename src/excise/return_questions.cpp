#include "excise/return_questions.h"

#include "core/cp852.h"
#include "master/record_form.h"
#include "ui/form.h"
#include "ui/reade.h"

namespace dz::excise {

namespace {

constexpr int kDayCol = 7;
constexpr int kFirstCol = 9;
constexpr int kLastCol = 20;

// The label in SZINK; the fields read in SZING, the colours put back after.
class MessageRowQuestion {
 public:
  MessageRowQuestion(session::Session& s, std::string_view label)
      : s_(s), colors_(s.kit.screen().colors()) {
    master::clear_message_row(s);
    const ui::KitState& v = s.screen();
    s.kit.screen().write(v.MXS, 0, label, v.SZINK.set.standard());
    s.kit.screen().set_colors(v.SZING.set);
  }
  ~MessageRowQuestion() {
    s_.kit.screen().set_colors(colors_);
    master::clear_message_row(s_);
  }
  MessageRowQuestion(const MessageRowQuestion&) = delete;
  MessageRowQuestion& operator=(const MessageRowQuestion&) = delete;

 private:
  session::Session& s_;
  term::ColorSet colors_;
};

}  // namespace

std::optional<Date> ask_day(session::Session& s, Date preset) {
  const MessageRowQuestion question(s, "Dátum:"_cp);
  Date day = preset;
  ui::Form form(s.kit, "NAV_J22");
  form.add(s.screen().MXS, kDayCol, ui::bind_date(day));
  if (ui::READE(form)) return std::nullopt;
  return day;
}

std::optional<J16Period> ask_period(session::Session& s) {
  const MessageRowQuestion question(s, "Időszak:"_cp);
  J16Period period;
  ui::Form form(s.kit, "NAV_J16");
  const int row = s.screen().MXS;
  form.add(row, kFirstCol, ui::bind_date(period.first));
  form.add(row, kLastCol, ui::bind_date(period.last), {},
           [&period] { return period.first <= period.last; });
  if (ui::READE(form)) return std::nullopt;
  return period;
}

}  // namespace dz::excise
