// A small program on the real terminal: a framed screen with accented text,
// then every key read is named on row 3 and typed characters collect on
// row 4. F10 ends it. Driven by ncurses_tmux_test.cpp.
#include <string>

#include "core/cp852.h"
#include "core/text.h"
#include "term/console.h"
#include "term/system_backend.h"

using namespace dz;
using namespace dz::term;

int main() {
  const auto backend = make_system_backend();
  Console console(*backend, 25, 80);
  Screen& s = console.screen();
  s.set_color("w/b,n/g");
  s.clear_all();
  s.box(0, 0, 24, 79, frame_double(), make_attr(kYellow, kBlue));
  s.box(6, 10, 9, 40, frame_single_fill(), make_attr(kWhite, kRed));
  s.write(1, 2, "Árvíztűrő tükörfúrógép ŐŰ őű"_cp);
  s.write(2, 2, "► ◄ ↑ ↓ ▲ ▼"_cp);
  s.write(2, 14, std::string(3, '\xFA'));
  s.set_cursor(4, 2);
  console.allow_mouse(true);
  console.set_title("Velorin_Bérfőzés"_cp);
  std::string typed;
  for (;;) {
    const KeyEvent e = console.read_key();
    if (e.key == key::fn(10)) break;
    std::string line = "key: " + utf8_to_cp852(key::name(e.key), true);
    if (key::is_mouse(e.key)) line += " " + std::to_string(e.row) + "," + std::to_string(e.col);
    s.clear(3, 1, 3, 78);
    s.write(3, 2, line);
    if (key::is_char(e.key)) typed += key::to_char(e.key);
    s.write(4, 2, typed);
  }
  return 0;
}
