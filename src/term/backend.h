// What the console needs from a terminal.
//
// The console keeps the screen grid and works out which cells changed; a back
// end only shows cells, reads input, and makes the few other things a
// terminal does (bell, title, clipboard, handing the terminal to another
// program).
#pragma once

#include <optional>
#include <string_view>

#include "term/keys.h"
#include "term/screen.h"

namespace dz::term {

class Backend {
 public:
  virtual ~Backend() = default;

  // The console's size changed (the grid is rows x cols); everything shown
  // is forgotten and will be sent again.
  virtual void resize(int rows, int cols) = 0;
  // Shows one cell. Calls come in row order, between begin and present.
  virtual void put(int row, int col, const Cell& cell) = 0;
  // Makes the puts visible and places the cursor.
  virtual void present(int cursor_row, int cursor_col, CursorShape shape) = 0;
  // True when the console must send every cell again (the terminal was
  // cleared, resized or handed to another program since the last present).
  virtual bool needs_full_redraw() { return false; }

  // The next input event; waits up to `timeout_ms` (0: do not wait, negative:
  // forever). std::nullopt when nothing came in time.
  virtual std::optional<KeyEvent> read(int timeout_ms) = 0;
  // Drops what was typed but not yet read (CLEAR TYPEAHEAD).
  virtual void discard_typeahead() {}
  // Mouse reporting on or off.
  virtual void enable_mouse(bool on) = 0;

  virtual void beep() = 0;
  // A tone of `hz` for `ticks` of the 18.2 Hz clock; terminals only ring.
  virtual void tone(int hz, int ticks) = 0;
  virtual void set_title(std::string_view cp852) = 0;
  // Offers the text to the system clipboard where the terminal allows it.
  virtual void set_clipboard(std::string_view cp852) { (void)cp852; }

  // Gives the terminal to another program and takes it back.
  virtual void suspend() {}
  virtual void resume() {}
};

}  // namespace dz::term
