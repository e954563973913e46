/*
 * Draws a framed box centred on the screen, with the message lines and a row of buttons, then
 * reads keys until a button is chosen or Esc is pressed, and returns that choice. The message is
 * cut at each ';' into lines. The box is sized from the widest line or from the button row, capped
 * by the screen, and lines beyond the screen's height are dropped. The screen area under the box,
 * the colours, the cursor shape and the mouse setting are saved first and put back before
 * returning.
 */
#include "ui/alert.h"

#include <algorithm>

#include "core/text.h"

namespace dz::ui {

int alert(term::Console& console, std::string_view message,
          const std::vector<std::string>& choices_in, std::string_view colors) {
  using namespace term;
  Screen& s = console.screen();
  // With no choices there is one "Ok" button, so n below is at least 1 and the modulo steps never
  // divide by zero.
  const std::vector<std::string> choices =
      choices_in.empty() ? std::vector<std::string>{"Ok"} : choices_in;

  std::vector<std::string> lines;
  for (std::size_t start = 0;;) {
    const std::size_t semi = message.find(';', start);
    // When semi is npos, substr clamps the count to the end of the message. "Save?;Really" gives
    // "Save?" and "Really"; a trailing ';' gives an empty last line.
    lines.emplace_back(message.substr(start, semi - start));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  std::vector<std::string> buttons;
  int buttons_width = 0;
  for (const std::string& c : choices) {
    buttons.push_back(" " + c + " ");
    // Every button after the first adds a 2-column gap: " Yes " and " No " give 5 + (4 + 2) = 11.
    buttons_width += static_cast<int>(buttons.back().size()) + (buttons.size() > 1 ? 2 : 0);
  }
  int inner = buttons_width;
  for (const std::string& l : lines) inner = std::max(inner, static_cast<int>(l.size()));
  // Adds one column of padding on each side, but the box never gets wider than the screen minus
  // the two frame columns.
  inner = std::min(inner + 2, s.cols() - 2);
  // The four extra rows are the two frame rows, a blank row under the text and the button row.
  const int max_lines = std::max(1, s.rows() - 4);
  if (static_cast<int>(lines.size()) > max_lines) lines.resize(max_lines);
  const int height = static_cast<int>(lines.size()) + 4;
  const int width = inner + 2;
  const int top = std::max(0, (s.rows() - height) / 2);
  const int left = std::max(0, (s.cols() - width) / 2);
  const int bottom = top + height - 1, right = left + width - 1;

  const ScreenArea saved = s.save(top, left, bottom, right);
  const ColorSet old_colors = s.colors();
  s.set_color(colors);
  const Attr normal = s.standard(), highlight = s.enhanced();
  const CursorShape cursor = s.set_cursor_shape(CursorShape::kHidden);
  const bool old_mouse = console.mouse_allowed();
  console.allow_mouse(true);

  s.box(top, left, bottom, right, frame_single_fill(), normal);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Lines wider than the box are cut; shorter ones are centred.
    const std::string line = lines[i].substr(0, inner);
    s.write(top + 1 + static_cast<int>(i), left + 1 + (inner - static_cast<int>(line.size())) / 2,
            line, normal);
  }
  const int button_row = bottom - 1;
  std::vector<int> button_col;
  // The buttons are centred as a group, separated by the same 2-column gap that buttons_width
  // counted.
  int c = left + 1 + std::max(0, (inner - buttons_width) / 2);
  for (const std::string& b : buttons) {
    button_col.push_back(c);
    c += static_cast<int>(b.size()) + 2;
  }

  const int n = static_cast<int>(buttons.size());
  int current = 0;
  int result = -1;
  // result stays -1 until a choice is made; 0 means Esc and i + 1 is the button's number.
  while (result < 0) {
    for (int i = 0; i < n; ++i)
      s.write(button_row, button_col[i], buttons[i], i == current ? highlight : normal);
    const KeyEvent e = console.wait_key();
    switch (e.key) {
      case key::kLeft:
      case key::kShiftTab:
      case key::kUp:
        current = (current + n - 1) % n;
        break;
      case key::kRight:
      case key::kTab:
      case key::kDown:
        current = (current + 1) % n;
        break;
      case key::kEnter:
        result = current + 1;
        break;
      case key::kEsc:
        result = 0;
        break;
      case key::kMouseLeft:
      case key::kMouseDouble:
        // A click counts only on a button's own row and columns; a click anywhere else keeps the
        // loop waiting.
        for (int i = 0; i < n; ++i)
          if (e.row == button_row && e.col >= button_col[i] &&
              e.col < button_col[i] + static_cast<int>(buttons[i].size()))
            result = i + 1;
        break;
      default:
        // Letters are compared case-insensitively in code page 852. The first button whose trimmed
        // label starts with the letter wins, so with duplicate initials the earlier button is
        // chosen.
        if (key::is_char(e.key) && e.key != ' ') {
          const char want = upper_cp852(key::to_char(e.key));
          for (int i = 0; i < n && result < 0; ++i) {
            const std::string_view t = trim_left(choices[i]);
            if (!t.empty() && upper_cp852(t.front()) == want) result = i + 1;
          }
        }
        break;
    }
  }
  // The settings are put back in the reverse of the order they were set.
  console.allow_mouse(old_mouse);
  s.set_cursor_shape(cursor);
  s.set_colors(old_colors);
  s.restore(saved);
  return result;
}

}  // namespace dz::ui
