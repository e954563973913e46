#include "ui/kit.h"

#include "ui/form.h"

#include <algorithm>

#include "core/cp852.h"
#include "core/text.h"
#include "ui/form.h"
#include "ui/held_messages.h"
#include "ui/menu.h"

namespace dz::ui {

using term::Attr;
using term::Screen;

std::string_view menu_frame() {
  return term::frame_single_fill();
}

void Kit::apply_screen_size() {
  console_.set_size(state_.MXS + 1, state_.MXO + 1);
}

void Kit::KEPALAP(std::string_view color) {
  Screen& s = screen();
  const KitState& v = state_;
  s.clear(0, 0, v.MXS, v.MXO);
  s.set_color(color);
  const Attr a = s.standard();
  static constexpr char kDot[] = {'\xFA', ' '};
  for (int r = 0; r < v.MXS; ++r)
    for (int c = 0; c <= v.MXO - 1; c += 2) s.write(r, c, std::string_view(kDot, 2), a);
  s.box(0, 0, v.MXS - 1, v.MXO, term::frame_single(), a);
}

void Kit::BOXSHADOW(int top, int left, int bottom, int right) {
  Screen& s = screen();
  const int last_row = state_.MXS, last_col = state_.MXO;
  const int below = std::min(bottom + 1, last_row);
  s.set_attr(below, std::min(left + 2, last_col), below, std::min(right + 2, last_col),
             term::kDefaultAttr);
  for (int c : {std::min(right + 1, last_col), std::min(right + 2, last_col)})
    s.set_attr(top + 1, c, std::min(bottom, last_row), c, term::kDefaultAttr);
}

namespace {

const ColorString& level_colors(const KitState& v, int level) {
  return level == 3 ? v.SZINM3 : v.SZINM2;
}

// The drop-down box for MP items of inner width MSH at (MS, MO). A box that
// would reach the screen's bottom frame line (a long third-level menu on the
// small screen) gives up its blank rows above the first and below the last
// item, and rises as far as it must; MS then tells the caller where the
// items go.
void draw_menu_box(Kit& kit) {
  KitState& v = kit.state();
  Screen& s = kit.screen();
  const int lowest = v.MXS - 2;
  int top = v.MS - 2, bottom = v.MS + 2 * v.MP;
  if (bottom > lowest) {
    v.MS -= std::max(0, v.MS + 2 * v.MP - 1 - lowest);
    top = v.MS - 1;
    bottom = v.MS + 2 * v.MP - 1;
  }
  const int left = v.MO - 1, right = v.MO + 1 + v.MSH;
  s.box(top, left, bottom, right, menu_frame());
  kit.BOXSHADOW(top, left, bottom, right);
  s.clear(v.MXS, 0, v.MXS, v.MXO);
}

}  // namespace

void Kit::MENUFEJ(int level, int items, int width) {
  KitState& v = state_;
  v.MP = items;
  v.MSH = width;
  console_.flush_keys();
  screen().set_colors(level_colors(v, level).set);
  const int d = std::clamp(v.MENU0, 1, 6);
  if (level == 2) {
    v.MS = 5;
    v.MO = std::min(v.MEO[d] + 2, v.MXO - 6 - v.MSH);
  } else {
    v.MS = 21 - 2 * v.MP;
    v.MO = std::min(v.MEO[d] + 2 + v.MSH2 + 1, v.MXO - 5 - v.MSH);
  }
  draw_menu_box(*this);
}

void Kit::TMENUZ(int level, int& current, char left, char right) {
  KitState& v = state_;
  if (v.MTOMB.empty()) return;
  if (v.MP <= 0 || v.MP > static_cast<int>(v.MTOMB.size())) v.MP = static_cast<int>(v.MTOMB.size());
  const ColorString& colors = level_colors(v, level);

  v.MSH = static_cast<int>(v.MTOMB[0].text.size()) - 1;
  console_.flush_keys();
  screen().set_colors(colors.set);
  const int d = std::clamp(v.MENU0, 1, 6);
  v.MO1 = std::min(v.MEO[d] + 2, v.MXO - 6 - v.MSH);
  if (level == 2) {
    v.MS = 5;
    v.MO = v.MO1;
    v.MSH1 = v.MSH;
  } else {
    v.MS = std::max(21 - 2 * v.MP, v.MP >= 9 ? 5 : 6);
    if (v.MENU0 >= 1 && v.MENU0 <= 3 && v.MXO - v.MO1 - v.MSH1 > v.MSH)
      v.MO = v.MO1 + v.MSH1 + 1;
    else
      v.MO = std::max(v.MO1 - v.MSH - 1, 2);
  }
  draw_menu_box(*this);
  if (trim(v.MTOMB[0].text).empty()) return;  // blank, as EMPTY() sees it

  // Disabled entries are plain text in the colour of the level string's
  // second letter, and do not count as menu items.
  const Attr disabled =
      term::parse_attr(colors.text.size() > 1 ? colors.text.substr(1, 1) : std::string());
  Menu menu;
  std::vector<int> entry_of_item;
  int start = current;
  for (int i = 0; i < v.MP; ++i) {
    const TableMenuEntry& e = v.MTOMB[i];
    const int row = v.MS + 2 * i;
    if (e.enabled) {
      menu.add(row, v.MO, e.text, e.message);
      entry_of_item.push_back(i + 1);
    } else {
      screen().write(row, v.MO, e.text, disabled);
      if (i + 1 <= current) --start;
    }
  }

  auto bind = [&](term::Key k, char how, term::KeyAction neighbour) {
    term::KeyAction action = how == 'N'   ? action_NOTHING()
                             : how == 'V' ? action_VISZKI()
                                          : std::move(neighbour);
    return console_.bindings().set(k, std::move(action));
  };
  term::KeyAction old_left = bind(term::key::kLeft, left, action_BALRA());
  term::KeyAction old_right = bind(term::key::kRight, right, action_JOBRA());
  const bool mouse = console_.mouse_allowed();
  console_.allow_mouse(true);

  const int item = menu.run(console_, start, level == 3 ? "MENU2" : "MENU1");
  current = item > 0 ? entry_of_item[item - 1] : 0;

  console_.allow_mouse(mouse);
  // Put back whatever the caller had on the arrows (usually nothing).
  console_.bindings().set(term::key::kLeft, std::move(old_left));
  console_.bindings().set(term::key::kRight, std::move(old_right));
  (level == 3 ? v.SC3 : v.SC2) = screen().save();
}

void Kit::ALKERD(int col, std::string_view question,
                 std::initializer_list<std::string_view> options) {
  std::vector<std::string> v;
  for (std::string_view o : options) v.emplace_back(o);
  ALKERD(col, question, v);
}

void Kit::ALKERD(int col, std::string_view question, const std::vector<std::string>& options) {
  KitState& v = state_;
  Screen& s = screen();
  const term::ColorSet old_colors = s.colors();
  s.clear(v.MXS, col, v.MXS, v.MXO, term::parse_attr("n"));
  console_.flush_keys();
  const bool mouse = console_.mouse_allowed();
  console_.allow_mouse(true);
  int c = col;
  if (!question.empty()) {
    s.write(v.MXS, c, question, term::parse_attr("w"));
    c += static_cast<int>(question.size()) + 2;
  }
  s.set_colors(v.SZINKERD.set);
  Menu menu;
  for (const std::string& o : options) {
    const std::string text = " " + o + " ";
    menu.add(v.MXS, c, text);
    c += static_cast<int>(text.size()) + 1;
  }
  v.MFEL = menu.run(console_, v.MFEL, "MFEL");
  console_.allow_mouse(mouse);
  console_.flush_keys();
  // An answered question must not stay behind to be taken for the next one.
  s.clear(v.MXS, col, v.MXS, v.MXO, term::parse_attr("n"));
  s.set_colors(old_colors);
}

bool Kit::ALU(std::string_view text) {
  if (hold_message(text)) return true;  // the display pass shows it when through
  KitState& v = state_;
  Screen& s = screen();
  console_.tone(200, 4);
  s.clear(v.MXS, 0, v.MXS, v.MXO);
  s.write(v.MXS, 0, text, v.SZINKERET.set.standard());
  const bool mouse = console_.mouse_allowed();
  console_.allow_mouse(true);
  console_.read_key();
  console_.allow_mouse(mouse);
  console_.flush_keys();
  s.clear(v.MXS, 0, v.MXS, v.MXO);
  return true;
}

void Kit::INFO() {
  KitState& v = state_;
  Screen& s = screen();
  s.clear(0, 0, 0, v.MXO);
  const Attr a = term::parse_attr("n/g");
  const std::string first = " " + v.JAR1 + " ";
  s.write(0, 0, first, a);
  s.write(0, static_cast<int>(first.size()) + 2, " " + v.JAR2 + " ", a);
  const long count = v.record_count ? v.record_count() : 0;
  s.write(0, 75, Decimal::from_int(count).to_field(4, 0) + " ", a);
}

void Kit::BALRA() {
  console_.flush_keys();
  console_.push_keys({term::key::kEsc, term::key::kLeft, term::key::kEnter});
}

void Kit::JOBRA() {
  console_.flush_keys();
  console_.push_keys({term::key::kEsc, term::key::kRight, term::key::kEnter});
}

void Kit::VISZKI() {
  console_.flush_keys();
  console_.push_key(term::key::kEsc);
}

void Kit::NOTHING() {}

void Kit::PGDN() {
  // Outside a field (a menu, a question a check asks) PgDn does nothing:
  // keys queued here would answer whatever reads next.
  if (Form* form = Form::current(); form && form->waiting_for_key()) form->finish();
}

std::string Kit::clipboard_text(const FieldValue& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return std::string(trim(*s));
  if (const auto* d = std::get_if<Date>(&value)) return d->to_string();
  if (const auto* n = std::get_if<NumberValue>(&value))
    return std::string(trim_left(n->value.to_field(n->width, n->decimals)));
  return {};
}

void Kit::SMITC() {
  KitState& v = state_;
  Screen& s = screen();
  const FieldValue value = v.active_field ? v.active_field() : FieldValue{};
  if (std::holds_alternative<std::string>(value) || std::holds_alternative<Date>(value) ||
      std::holds_alternative<NumberValue>(value))
    console_.set_clipboard(clipboard_text(value));
  const term::ScreenArea row = s.save(v.MXS, 0, v.MXS, v.MXO);
  const std::string_view label = "A vágólap:"_cp;
  s.write(v.MXS, 0, label, term::parse_attr("r"));
  s.write(v.MXS, static_cast<int>(label.size()) + 1, console_.clipboard(), term::parse_attr("w"));
  console_.read_key(1000);
  s.restore(row);
}

void Kit::SMITV() {
  console_.flush_keys();
  console_.push_text(console_.clipboard());
}

void Kit::bind_session_keys() {
  console_.bindings().set(term::key::kPgDn, action_PGDN());
  console_.bindings().set(term::key::kAltC, action_SMITC());
  console_.bindings().set(term::key::kAltV, action_SMITV());
}

}  // namespace dz::ui
