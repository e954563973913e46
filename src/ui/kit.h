// The screen kit: background, box shadows, drop-down and table menus, the
// one-row choice, the pop-up message, the title line and the key actions of
// menus, forms and the clipboard. Every screen of the program is built from
// these; they read and set the session variables in KitState.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date.h"
#include "core/decimal.h"
#include "term/color.h"
#include "term/console.h"
#include "term/screen.h"

namespace dz::ui {

// A colour string kept both as written and parsed (the table menu needs the
// written form: it takes a letter of it for disabled entries).
struct ColorString {
  std::string text;
  term::ColorSet set;

  ColorString() = default;
  ColorString(std::string_view t) : text(t), set(term::ColorSet::parse(t)) {}
  ColorString& operator=(std::string_view t) { return *this = ColorString(t); }
};

// One entry of a table menu (MTOMB): item text, enabled flag, message.
struct TableMenuEntry {
  std::string text;
  bool enabled = true;
  std::string message;
};

// The value of the input field that has the cursor, as Alt-C copies it.
struct NumberValue {
  Decimal value;
  int width = 10;
  int decimals = 0;
};
using FieldValue = std::variant<std::monostate, std::string, NumberValue, Date, bool>;

// The kit's session variables, by the names the rest of the program uses.
// Start-up fills them; the defaults are the small screen and the program's
// colours.
struct KitState {
  // Screen geometry: the last row (the message row) and the last column.
  int MXS = 24;
  int MXO = 79;

  // Colour strings.
  ColorString SZINK{"gr/n,n/gr,n,n"};
  ColorString SZING{"gr+/n,n/g,n,n,gr+/n"};
  ColorString SZINM1{"+g/n,w+/gr,n,n,g+/gr"};
  ColorString SZINM2{"+gr/n,w+/gr,n,n,g+/gr"};
  ColorString SZINM3{"+bg/n,w+/gr,n,n,+bg/n"};
  ColorString SZINHELP{"n/bg,bg+/b,n,n,n+/bg"};
  ColorString SZINDBE{"w/b,n/bg,,,w/b"};
  ColorString SZINDBE2{"w+/n*,n/bg,n*,n*,n/bg*"};
  ColorString SZINLI{"n/gr"};
  ColorString SZINBE{"n/g"};
  ColorString SZINELL{"n/rb*"};
  ColorString SZINHIBA{"n/r"};
  ColorString SZINFF{"w/n"};
  ColorString SZINKERD{"n/n*,w+/gr,n,n,n/n*"};
  ColorString SZINUZEN{"gr+/n"};
  ColorString SZINFEHER{"w/n"};
  ColorString SZINKERET{"g/n"};
  ColorString SZINTABLA{"bg/n"};
  ColorString SZINALAP{"w/n*"};

  // Main menu: the current item and the columns of its six items (MEO[1] ..
  // MEO[6]; MEO[0] is unused).
  int MENU0 = 1;
  std::array<int, 7> MEO{0, 2, 17, 29, 42, 57, 71};

  // Menu geometry of the menu being drawn.
  int MP = 0;    // number of items
  int MSH = 0;   // inner width
  int MSH1 = 0;  // inner width of the last second-level table menu
  int MSH2 = 0;  // inner width of the second-level drop-down (set by the caller)
  int MS = 0;    // row of the first item
  int MO = 0;    // column of the items
  int MO1 = 0;   // column of the second-level menu (table menu)
  std::vector<TableMenuEntry> MTOMB;

  // The one-row choice: the option to highlight first, then the answer (0 on Esc).
  int MFEL = 1;

  // The whole screen after a choice in a level-1, 2 or 3 menu.
  term::ScreenArea SC1, SC2, SC3;

  // Title line texts.
  std::string JAR1, JAR2;

  // The number of records of the current table, for the title line.
  std::function<long()> record_count;

  // Set by the form while a field has the cursor; Alt-C copies its value.
  // Unset, or returning monostate, means no active field.
  std::function<FieldValue()> active_field;

  // Applies the screen size: 30 x 96 when `large`, else 25 x 80 (MXS, MXO).
  void set_large_screen(bool large) {
    MXS = large ? 29 : 24;
    MXO = large ? 95 : 79;
  }
};

// Frame characters of menus: single line filled with blanks.
std::string_view menu_frame();

class Kit {
 public:
  explicit Kit(term::Console& console) : console_(console) {}

  term::Console& console() { return console_; }
  term::Screen& screen() { return console_.screen(); }
  KitState& state() { return state_; }
  const KitState& state() const { return state_; }

  // Sets the console to MXS+1 rows and MXO+1 columns.
  void apply_screen_size();

  // Clears the screen, draws the dotted background in `color` and a single
  // frame around rows 0..MXS-1; the message row stays blank.
  void KEPALAP(std::string_view color);
  // Grey shadow (attribute 7) right of and under a box, clamped to the screen.
  void BOXSHADOW(int top, int left, int bottom, int right);
  // The frame of a level 2 or 3 drop-down of `items` items, `width` wide,
  // under main item MENU0; sets MS, MO and keeps the geometry in MP, MSH.
  void MENUFEJ(int level, int items, int width);
  // Runs the table menu MTOMB (MP entries) at level 2 or 3. `current` is the
  // entry to start on and becomes the chosen entry's index, 0 on Esc.
  // `left` / `right`: 'N' nothing, 'V' closes the menu, anything else opens
  // the neighbouring drop-down.
  void TMENUZ(int level, int& current, char left, char right);
  // The one-row choice on the message row; answer in MFEL (0 on Esc).
  void ALKERD(int col, std::string_view question, const std::vector<std::string>& options);
  void ALKERD(int col, std::string_view question, std::initializer_list<std::string_view> options);
  // The pop-up message on the message row: beep, show, wait for a key.
  bool ALU(std::string_view text);
  // The title line on row 0.
  void INFO();

  // Key actions (bind them, or call them from a key handler).
  void BALRA();    // Esc, Left, Enter: the left neighbour's drop-down
  void JOBRA();    // Esc, Right, Enter: the right neighbour's drop-down
  void VISZKI();   // Esc: closes the current menu
  void NOTHING();  // swallows the key
  void PGDN();     // finishes the form being typed in (Form::finish); nothing elsewhere
  void SMITC();    // Alt-C: copies the active field to the clipboard
  void SMITV();    // Alt-V: types the clipboard into the active field

  // The same as bindable actions.
  term::KeyAction action_BALRA() {
    return [this](const term::KeyContext&) { BALRA(); };
  }
  term::KeyAction action_JOBRA() {
    return [this](const term::KeyContext&) { JOBRA(); };
  }
  term::KeyAction action_VISZKI() {
    return [this](const term::KeyContext&) { VISZKI(); };
  }
  term::KeyAction action_NOTHING() {
    return [](const term::KeyContext&) {};
  }
  term::KeyAction action_PGDN() {
    return [this](const term::KeyContext&) { PGDN(); };
  }
  term::KeyAction action_SMITC() {
    return [this](const term::KeyContext&) { SMITC(); };
  }
  term::KeyAction action_SMITV() {
    return [this](const term::KeyContext&) { SMITV(); };
  }
  // The bindings that hold for the whole run: PgDn, Alt-C, Alt-V.
  void bind_session_keys();

  // The text Alt-C puts on the clipboard for a field value (empty for none).
  static std::string clipboard_text(const FieldValue& value);

 private:
  term::Console& console_;
  KitState state_;
};

}  // namespace dz::ui
