/*
 * Runs a light-bar menu: add() collects prompts, and run() takes them all out and draws them. It
 * lights the current one, shows its message, and reacts to keys until an item is chosen or the
 * menu is left. Only the items whose highlight changes are redrawn, and the message row is
 * restored before each new message. The result is the chosen item's 1-based number, or 0.
 */
#include "ui/menu.h"

#include <algorithm>

#include "core/text.h"

namespace dz::ui {
namespace {

// The prompt's first non-blank character, upper-cased in code page 852; a blank or empty prompt
// gives '\0'.
char hot_key(const std::string& text) {
  const std::string_view t = trim_left(text);
  return t.empty() ? '\0' : upper_cp852(t.front());
}

// A click hits a prompt only on its row and within its text's columns.
bool hits(const MenuItem& item, int row, int col) {
  return row == item.row && col >= item.col && col < item.col + static_cast<int>(item.text.size());
}

}  // namespace

void Menu::add(int row, int col, std::string_view text, std::string_view message) {
  items_.push_back(MenuItem{row, col, std::string(text), std::string(message)});
}

int Menu::run(term::Console& console, int start, std::string_view variable) {
  using namespace term;
  Screen& s = console.screen();
  // Moving items_ out empties the menu even when run() returns at once for an empty menu.
  const std::vector<MenuItem> items = std::move(items_);
  items_.clear();
  if (items.empty()) return 0;

  const int n = static_cast<int>(items.size());
  const int msg_row = message_row_ < 0 ? s.max_row() : message_row_;
  // Only menus with messages touch the message row (a one-row choice has
  // its own prompts there).
  const bool messages =
      std::any_of(items.begin(), items.end(), [](const MenuItem& i) { return !i.message.empty(); });
  const CursorShape cursor = s.set_cursor_shape(CursorShape::kHidden);
  const Attr normal = s.standard();
  const Attr highlight = s.enhanced();
  const KeyContext context{"", 0, std::string(variable)};

  for (const MenuItem& item : items) s.write(item.row, item.col, item.text, normal);
  const ScreenArea under_message = s.save(msg_row, 0, msg_row, messages ? s.max_col() : -1);

  // start is 1-based; 0 or a number past the last item starts on the first.
  int current = start >= 1 && start <= n ? start - 1 : 0;
  // The item drawn lit, -1 before the first draw; highlight and message are redrawn only when
  // current differs from it.
  int shown = -1;
  int chosen = -1;
  while (chosen < 0) {
    if (shown != current) {
      if (shown >= 0) s.write(items[shown].row, items[shown].col, items[shown].text, normal);
      s.restore(under_message);
      const std::string& msg = items[current].message;
      if (!msg.empty()) {
        const int col =
            message_centred_ ? std::max(0, (s.cols() - static_cast<int>(msg.size())) / 2) : 0;
        s.write(msg_row, col, msg, normal);
      }
      s.write(items[current].row, items[current].col, items[current].text, highlight);
      shown = current;
    }
    const KeyEvent e = console.wait_key(context);
    switch (e.key) {
      case key::kUp:
      case key::kLeft:
        // Wraps around: Up on the first item goes to the last.
        current = current > 0 ? current - 1 : n - 1;
        break;
      case key::kDown:
      case key::kRight:
        current = current < n - 1 ? current + 1 : 0;
        break;
      case key::kHome:
        current = 0;
        break;
      case key::kEnd:
        current = n - 1;
        break;
      case key::kEnter:
      case key::kPgUp:
      case key::kPgDn:
        chosen = current + 1;
        break;
      case key::kEsc:
      case key::kMouseRight:
        chosen = 0;
        break;
      case key::kMouseLeft:
      case key::kMouseDouble:
        // A click off every prompt changes nothing.
        for (int i = 0; i < n; ++i)
          if (hits(items[i], e.row, e.col)) {
            current = i;
            chosen = i + 1;
            break;
          }
        break;
      default:
        // The first item in order whose hot key matches is chosen; a blank is never taken as a hot
        // key.
        if (key::is_char(e.key) && e.key != ' ') {
          const char want = upper_cp852(key::to_char(e.key));
          for (int i = 0; i < n; ++i)
            if (hot_key(items[i].text) == want) {
              current = i;
              chosen = i + 1;
              break;
            }
        }
        break;
    }
  }
  s.restore(under_message);
  // A click or hot key sets current in the last pass without a redraw, so the item lit before is
  // dimmed here first.
  if (chosen > 0) {
    // The chosen prompt stays lit, as the menu leaves it.
    if (shown != current) s.write(items[shown].row, items[shown].col, items[shown].text, normal);
    s.write(items[current].row, items[current].col, items[current].text, highlight);
  }
  s.set_cursor_shape(cursor);
  return chosen;
}

}  // namespace dz::ui
