// The light-bar menu underneath every menu of the program (@ ... PROMPT and
// MENU TO): prompts at screen positions, each with an optional message for
// the message row.
//
// Up/Left go to the previous item and Down/Right to the next, wrapping from
// the last to the first; Home and End go to the first and last item; Enter,
// PgUp and PgDn choose the highlighted item; the first non-blank character of
// a prompt is its hot key and chooses it at once (letters compared without
// case, so " 1  Felvitel" is chosen with "1" and " Vége " with "v"); a mouse
// click on a prompt chooses it while clicks are allowed; Esc and a right
// click give 0. A bound key runs its action instead (the drop-downs bind Left
// and Right to their neighbours this way).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/console.h"

namespace dz::ui {

struct MenuItem {
  int row = 0;
  int col = 0;
  std::string text;     // code page 852
  std::string message;  // shown on the message row while highlighted
};

class Menu {
 public:
  // @ row, col PROMPT text MESSAGE message.
  void add(int row, int col, std::string_view text, std::string_view message = {});
  const std::vector<MenuItem>& items() const { return items_; }
  bool empty() const { return items_.empty(); }
  void clear() { items_.clear(); }

  // Where item messages go: row `row`, centred or from column 0.
  void set_message_row(int row, bool centred = true) {
    message_row_ = row;
    message_centred_ = centred;
  }

  // MENU TO: draws the prompts in the current standard colour, highlights
  // `start` (1-based; out of range starts on the first) in the enhanced
  // colour and waits. Returns the chosen item's number, 0 on Esc. `variable`
  // names the menu variable for the key actions ("MENU0"), as READVAR()
  // would. The prompts are cleared from the menu afterwards, as MENU TO
  // consumes its prompts.
  int run(term::Console& console, int start = 1, std::string_view variable = {});

 private:
  std::vector<MenuItem> items_;
  int message_row_ = -1;  // the screen's last row
  bool message_centred_ = true;
};

}  // namespace dz::ui
