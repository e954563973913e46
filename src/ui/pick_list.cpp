/*
 * Shows entries in a rectangle, one per row, scrolling so the highlight stays visible, and returns
 * the chosen entry's 1-based number or 0. seek() and settle() move the highlight only among
 * enabled entries; current is -1 when none is enabled. The caller's colours, cursor shape and
 * mouse setting are saved first and put back before returning.
 */
#include "ui/pick_list.h"

#include <algorithm>

#include "core/text.h"
#include "ui/procedures.h"

namespace dz::ui {

int pick_list(term::Console& console, const std::vector<PickEntry>& entries,
              const PickListOptions& o) {
  using namespace term;
  Screen& s = console.screen();
  const ColorSet old_colors = s.colors();
  // The colours are set for the whole screen while the list runs; old_colors brings them back.
  if (!o.colors.empty()) s.set_color(o.colors);
  const Attr normal = s.standard(), highlight = s.enhanced(), dim = s.colors().unselected();
  const CursorShape cursor = s.set_cursor_shape(CursorShape::kHidden);
  const bool old_mouse = console.mouse_allowed();
  console.allow_mouse(o.mouse);

  const int n = static_cast<int>(entries.size());
  const int height = std::max(1, o.bottom - o.top + 1);
  const int width = std::max(1, o.right - o.left + 1);
  // Bounds-checked, so seek() and the mouse code may pass indexes outside the list.
  auto enabled = [&](int i) { return i >= 0 && i < n && entries[i].enabled; };
  // The nearest enabled entry from `i` in direction `step`, or -1.
  auto seek = [&](int i, int step) {
    for (; i >= 0 && i < n; i += step)
      if (enabled(i)) return i;
    return -1;
  };
  // Clamps i into the list, then looks in direction step and, failing that, the other way.
  // Example: with five entries and the last two disabled, settle(7, 1) clamps to 4, finds nothing
  // forward and lands on 2.
  auto settle = [&](int i, int step) {
    i = std::clamp(i, 0, std::max(n - 1, 0));
    int j = seek(i, step);
    return j >= 0 ? j : seek(i, -step);
  };

  // Prefers the start entry, else the nearest enabled one above it; with no entries, or none
  // enabled, current is -1.
  int current = settle(o.start - 1, -1);
  int first = 0;  // the entry on the list's top row
  const KeyContext context{std::string(kProcPickList), 0, o.variable};
  int result = -1;
  while (result < 0) {
    if (current >= 0) {
      if (current < first) first = current;
      if (current >= first + height) first = current - height + 1;
    }
    for (int r = 0; r < height; ++r) {
      const int i = first + r;
      // Rows past the last entry are cleared in the standard colour.
      if (i >= n) {
        s.clear(o.top + r, o.left, o.top + r, o.right, normal);
        continue;
      }
      const Attr a = i == current ? highlight : entries[i].enabled ? normal : dim;
      s.write(o.top + r, o.left, pad_right(entries[i].text, width), a);
    }
    const KeyEvent e = console.wait_key(context);
    if (current < 0) {  // nothing to choose
      if (e.key == key::kEnter || e.key == key::kEsc) result = 0;
      continue;
    }
    switch (e.key) {
      case key::kUp:
        // Up and Down stop at the first and last enabled entry without wrapping.
        current = seek(current - 1, -1) >= 0 ? seek(current - 1, -1) : current;
        break;
      case key::kDown:
        current = seek(current + 1, 1) >= 0 ? seek(current + 1, 1) : current;
        break;
      case key::kPgUp:
        current = settle(current - height, -1);
        break;
      case key::kPgDn:
        current = settle(current + height, 1);
        break;
      case key::kHome:
      case key::kCtrlPgUp:
        current = seek(0, 1);
        break;
      case key::kEnd:
      case key::kCtrlPgDn:
        current = seek(n - 1, -1);
        break;
      case key::kEnter:
        result = current + 1;
        break;
      case key::kEsc:
      // Left and Right leave the list as Esc does.
      case key::kLeft:
      case key::kRight:
        result = 0;
        break;
      case key::kMouseLeft:
      case key::kMouseDouble: {
        // Maps the clicked row to an entry; clicks outside the rectangle or on a disabled or
        // missing entry are ignored.
        const int i = first + (e.row - o.top);
        if (e.row < o.top || e.row >= o.top + height || e.col < o.left || e.col > o.right ||
            !enabled(i))
          break;
        // A single click on another entry only moves the highlight; clicking it again chooses it.
        if (i == current || e.key == key::kMouseDouble) result = i + 1;
        current = i;
        break;
      }
      default:
        if (key::is_char(e.key)) {
          // The next enabled entry (after the highlight, wrapping) that starts
          // with the typed character.
          const char want = upper_cp852(key::to_char(e.key));
          // k runs from 1 to n, so the search wraps and tries the highlighted entry last; n is at
          // least 1 here because current is valid.
          for (int k = 1; k <= n; ++k) {
            const int i = (current + k) % n;
            const std::string_view t = trim_left(entries[i].text);
            if (enabled(i) && !t.empty() && upper_cp852(t.front()) == want) {
              current = i;
              break;
            }
          }
        }
        break;
    }
  }
  console.allow_mouse(old_mouse);
  s.set_cursor_shape(cursor);
  s.set_colors(old_colors);
  return result;
}

}  // namespace dz::ui
