// The real terminal, through ncursesw.
//
// Each cell is shown as its Unicode character, so the terminal must speak
// UTF-8 (the back end switches the C library to a UTF-8 locale when the
// environment has none). Colours use 16 colours where the terminal has them,
// otherwise eight with bold for the bright foregrounds. A terminal smaller
// than the console shows a message asking for a larger window instead of a
// cut screen, and the screen comes back when the window is large enough.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "term/backend.h"

namespace dz::term {

class NcursesBackend : public Backend {
 public:
  struct Options {
    // The terminal's streams; null means the process's terminal (stdout/stdin).
    std::FILE* out = nullptr;
    std::FILE* in = nullptr;
    // Terminal type; empty means $TERM.
    std::string term;
    // How long an Esc waits for the rest of an escape sequence.
    int esc_delay_ms = 25;
  };

  // Throws std::runtime_error when the terminal cannot be set up.
  explicit NcursesBackend(Options options);
  NcursesBackend() : NcursesBackend(Options{}) {}
  ~NcursesBackend() override;
  NcursesBackend(const NcursesBackend&) = delete;
  NcursesBackend& operator=(const NcursesBackend&) = delete;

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
