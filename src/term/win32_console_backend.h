// The Windows console, through its own calls: WriteConsoleOutputW for the
// cells, ReadConsoleInputW for keys and the mouse. No terminal library.
//
// The program gets a screen buffer of its own, sized to the console (25 x 80
// or 30 x 96), so the window's earlier content is there again when the
// program ends or hands the console to another program. Cells keep their
// PC attribute, which is the console's own (bright backgrounds included);
// each is shown as the Unicode character of its code page 852 byte, box
// drawing included, whatever the console's code page. Ctrl-C is a key, not
// the end of the program.
#pragma once

#include <memory>

#include "term/backend.h"

namespace dz::term {

class Win32ConsoleBackend : public Backend {
 public:
  // Throws std::runtime_error when the process has no console.
  Win32ConsoleBackend();
  ~Win32ConsoleBackend() override;
  Win32ConsoleBackend(const Win32ConsoleBackend&) = delete;
  Win32ConsoleBackend& operator=(const Win32ConsoleBackend&) = delete;

  void resize(int rows, int cols) override;
  void put(int row, int col, const Cell& cell) override;
  void present(int cursor_row, int cursor_col, CursorShape shape) override;
  bool needs_full_redraw() override;
  std::optional<KeyEvent> read(int timeout_ms) override;
  void discard_typeahead() override;
  void enable_mouse(bool on) override;
  void beep() override;
  void tone(int hz, int ticks) override;
  void set_title(std::string_view cp852) override;
  void set_clipboard(std::string_view cp852) override;
  void suspend() override;
  void resume() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dz::term
