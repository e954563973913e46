// The readers the form offers its fields besides the standard editor: the
// value list and the date fields' calendar. The pick list and the calendar
// they open know nothing of forms.
#include <algorithm>
#include <utility>

#include "core/text.h"
#include "ui/form.h"
#include "ui/pick_list.h"
#include "ui/popup_calendar.h"

namespace dz::ui {

using term::Key;
namespace key = term::key;

Reader value_list_reader(std::vector<std::string> entries) {
  return [entries = std::move(entries)](FieldReader& reader) {
    term::Bindings& bindings = reader.console().bindings();
    term::KeyAction f1 = bindings.remove(key::kF1);
    const FieldExit exit = reader.run([&](FieldReader& r, Key k) {
      if (k != key::kF1 || entries.empty()) return false;
      const std::optional<Value> now = r.edit().value();
      if (!now || now->index() != 0) return true;
      const std::string& text = std::get<std::string>(*now);
      const KitState& state = r.form().kit().state();
      std::vector<PickEntry> list;
      int start = 1;
      std::size_t widest = 1;
      const std::string_view typed = trim(text);
      for (std::size_t i = 0; i < entries.size(); ++i) {
        list.push_back({entries[i], true});
        widest = std::max(widest, entries[i].size());
        if (start == 1 && !typed.empty() && xbase_equals(entries[i], typed))
          start = static_cast<int>(i) + 1;
      }
      PickListOptions o;
      const FormField& f = r.field();
      o.top = std::min(f.row + 1, state.MXS - 1);
      o.bottom = std::min(o.top + static_cast<int>(list.size()) - 1, state.MXS - 1);
      o.left = std::min(f.col, std::max(state.MXO - static_cast<int>(widest) + 1, 0));
      o.right = std::min(o.left + static_cast<int>(widest) - 1, state.MXO);
      o.start = start;
      o.variable = f.var ? f.var->name() : std::string();
      term::Screen& s = r.form().kit().screen();
      const term::ScreenArea under = s.save(o.top, o.left, o.bottom, o.right);
      const int chosen = pick_list(r.console(), list, o);
      s.restore(under);
      if (chosen > 0) {
        r.set(pad_right(entries[chosen - 1], text.size()));
        r.leave(FieldExit::kEnter);
      }
      return true;
    });
    if (f1) bindings.set(key::kF1, std::move(f1));
    return exit;
  };
}

FieldExit GETCALENDARREADER(FieldReader& reader) {
  if (!std::holds_alternative<Date>(reader.edit().original())) return reader.run();
  term::Bindings& bindings = reader.console().bindings();
  term::KeyAction help = bindings.remove(key::kF1);
  struct Rebind {
    term::Bindings& bindings;
    term::KeyAction& help;
    ~Rebind() {
      if (help) bindings.set(key::kF1, std::move(help));
    }
  } rebind{bindings, help};

  return reader.run([](FieldReader& r, Key k) {
    const bool invalid = !r.edit().value().has_value();
    if (k != key::kF1 && !(k == key::kEnter && invalid)) return false;
    const FormField& field = r.field();
    const CalendarPlace place = calendar_place(field.row, field.col);
    const Date start = std::get<Date>(r.edit().original());
    bool escaped = false;
    const Date chosen = POPUPCAL(r.console(), place.top, place.left, start, escaped);
    if (escaped) {
      r.edit().undo();
    } else {
      r.set(Value(chosen));
      r.leave(FieldExit::kEnter);
    }
    return true;
  });
}

}  // namespace dz::ui
