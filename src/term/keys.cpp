/*
 * Gives a readable name for a key code. It looks first in a fixed table of the named keys, then
 * works out F, Ctrl and Alt names from the code ranges in keys.h. It then quotes a byte as the
 * character it shows and falls back to the number.
 */
#include "term/keys.h"

#include <string>

#include "term/screen.h"

namespace dz::term::key {

std::string name(Key k) {
  struct Named {
    Key key;
    const char* name;
  };
  static constexpr Named kNames[] = {{kNone, "none"},
                                     {kEnter, "Enter"},
                                     {kEsc, "Esc"},
                                     {kBackspace, "Backspace"},
                                     {kTab, "Tab"},
                                     {kShiftTab, "Shift-Tab"},
                                     {kUp, "Up"},
                                     {kDown, "Down"},
                                     {kLeft, "Left"},
                                     {kRight, "Right"},
                                     {kHome, "Home"},
                                     {kEnd, "End"},
                                     {kPgUp, "PgUp"},
                                     {kPgDn, "PgDn"},
                                     {kIns, "Ins"},
                                     {kDel, "Del"},
                                     {kCtrlLeft, "Ctrl-Left"},
                                     {kCtrlRight, "Ctrl-Right"},
                                     {kCtrlHome, "Ctrl-Home"},
                                     {kCtrlEnd, "Ctrl-End"},
                                     {kCtrlPgUp, "Ctrl-PgUp"},
                                     {kCtrlPgDn, "Ctrl-PgDn"},
                                     {kMouseLeft, "click"},
                                     {kMouseDouble, "double click"},
                                     {kMouseRight, "right click"}};
  // A linear search; the table is small and the names are only for logs and tests.
  for (const auto& n : kNames)
    if (n.key == k) return n.name;
  // For example kF1 + 4 = 0x124 gives "F5".
  if (k >= kF1 && k <= kF12) return "F" + std::to_string(k - kF1 + 1);
  // ctrl('a') is 0x140, so 0x145 gives 'A' + 5, "Ctrl-F". The Alt line below works the same way
  // from 0x160.
  if (k >= ctrl('a') && k <= ctrl('z')) return std::string("Ctrl-") + char('A' + k - ctrl('a'));
  if (k >= alt('a') && k <= alt('z')) return std::string("Alt-") + char('A' + k - alt('a'));
  // Any byte 1..255 left over gets here, control bytes included. It is shown as the character a
  // terminal displays for that code page 852 byte, encoded in UTF-8.
  if (k > 0 && k <= 255) {
    std::string s = "'";
    append_utf8(s, display_char(to_char(k)));
    return s + "'";
  }
  // Codes in the gaps of the layout land here, for example 0x10F between kDel and kCtrlLeft gives
  // "key 271".
  return "key " + std::to_string(k);
}

}  // namespace dz::term::key
