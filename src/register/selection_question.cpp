#include "register/selection_question.h"

#include <string>
#include <vector>

#include "core/cp852.h"
#include "core/text.h"
#include "master/record_form.h"
#include "ui/form.h"
#include "ui/pick_list.h"
#include "ui/reade.h"

namespace dz::reg {

namespace {

constexpr DateKind kKinds[] = {DateKind::kReceipt, DateKind::kStart, DateKind::kCertificate};
constexpr int kKindCol = 1;
constexpr int kKindWidth = 22;
constexpr int kPeriodCol = 26;
constexpr int kFirstDayCol = 35;
constexpr int kLastDayCol = 46;
constexpr int kCustomerLabelCol = 66;
constexpr int kCustomerCol = 74;

// The list stands on the rows above the message row, where the choice is
// written once made.
std::optional<DateKind> ask_date_kind(session::Session& s) {
  const ui::KitState& v = s.screen();
  std::vector<ui::PickEntry> entries;
  for (const DateKind kind : kKinds) entries.push_back({std::string(date_kind_name(kind)), true});
  ui::PickListOptions o;
  o.bottom = v.MXS - 1;
  o.top = o.bottom - static_cast<int>(entries.size()) + 1;
  o.left = kKindCol;
  o.right = kKindCol + kKindWidth - 1;
  o.colors = v.SZING.text;
  term::Screen& screen = s.kit.screen();
  const term::ScreenArea under = screen.save(o.top, o.left, o.bottom, o.right);
  const int chosen = ui::pick_list(s.kit.console(), entries, o);
  screen.restore(under);
  if (chosen < 1) return std::nullopt;
  const DateKind kind = kKinds[chosen - 1];
  screen.write(v.MXS, kKindCol, pad_right(date_kind_name(kind), kKindWidth),
               v.SZING.set.standard());
  return kind;
}

// False when the user left the fields.
bool ask_period(session::Session& s, ListSelection& selection, bool with_customer) {
  const ui::KitState& v = s.screen();
  term::Screen& screen = s.kit.screen();
  const term::Attr label = v.SZINK.set.standard();
  screen.write(v.MXS, kPeriodCol, "időszak:"_cp, label);
  screen.write(v.MXS, kLastDayCol - 1, "-", label);
  if (with_customer) screen.write(v.MXS, kCustomerLabelCol, "Főzető:"_cp, label);

  const term::ColorSet colors = screen.colors();
  screen.set_colors(v.SZING.set);
  ui::Form form(s.kit, "FOZLISTA");
  form.add(v.MXS, kFirstDayCol, ui::bind_date(selection.first));
  form.add(v.MXS, kLastDayCol, ui::bind_date(selection.last), {},
           [&selection] { return selection.first <= selection.last; });
  std::string customer(4, ' ');
  if (with_customer) form.add(v.MXS, kCustomerCol, ui::bind_text(customer), "9999");
  const bool left = ui::READE(form);
  screen.set_colors(colors);
  selection.customer = trim(customer);
  return !left;
}

}  // namespace

std::optional<ListSelection> ask_selection(session::Session& s, bool with_customer) {
  master::clear_message_row(s);
  ListSelection selection;
  const std::optional<DateKind> kind = ask_date_kind(s);
  if (!kind) return std::nullopt;
  selection.kind = *kind;
  if (!ask_period(s, selection, with_customer)) return std::nullopt;
  return selection;
}

}  // namespace dz::reg
