// A terminal in memory, for tests and benchmarks.
//
// A test types keys (and mouse clicks) in advance, runs the program's code,
// and reads back the rows and colours exactly as a terminal would show them.
// Running out of typed keys while the program waits for one without a
// timeout throws NoMoreKeys, so a test with too few keys fails instead of
// hanging. Timeouts pass on a clock of its own and never sleep.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "term/backend.h"

namespace dz::term {

class NoMoreKeys : public std::runtime_error {
 public:
  NoMoreKeys() : std::runtime_error("the program waits for a key, but no more keys were typed") {}
};

class MemoryBackend : public Backend {
 public:
  explicit MemoryBackend(int rows = 25, int cols = 80);

  // --- typing -----------------------------------------------------------------
  void type(Key k) { typed_.push_back(KeyEvent{k}); }
  void type(const KeyEvent& e) { typed_.push_back(e); }
  void type(std::initializer_list<Key> keys);
  // Types UTF-8 text, one key per character ('\n' / '\r' is Enter).
  void type_text(std::string_view utf8);
  void click(int row, int col) { typed_.push_back(KeyEvent{key::kMouseLeft, row, col}); }
  void double_click(int row, int col) { typed_.push_back(KeyEvent{key::kMouseDouble, row, col}); }
  std::size_t keys_left() const { return typed_.size(); }

  // --- reading the terminal ----------------------------------------------------
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  const Cell& cell(int row, int col) const;
  Attr attr(int row, int col) const { return cell(row, col).attr; }
  char ch(int row, int col) const { return cell(row, col).ch; }
  std::string row_text(int row) const;  // code page 852
  std::string row_utf8(int row) const;  // as a real terminal shows it
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  CursorShape cursor_shape() const { return cursor_shape_; }
  const std::string& title() const { return title_; }
  const std::string& clipboard() const { return clipboard_; }
  // Every bell and tone so far: {hz, ticks}, a plain bell as {0, 0}.
  const std::vector<std::pair<int, int>>& sounds() const { return sounds_; }
  bool mouse_enabled() const { return mouse_; }
  // Cells sent by put() since the start (or the last reset), to check the diffing.
  long puts() const { return puts_; }
  void reset_puts() { puts_ = 0; }
  // Milliseconds the program spent waiting with a timeout.
  long elapsed_ms() const { return elapsed_ms_; }

  // --- Backend ----------------------------------------------------------------
  void resize(int rows, int cols) override;
  void put(int row, int col, const Cell& cell) override;
  void present(int cursor_row, int cursor_col, CursorShape shape) override;
  std::optional<KeyEvent> read(int timeout_ms) override;
  void enable_mouse(bool on) override { mouse_ = on; }
  void beep() override { sounds_.emplace_back(0, 0); }
  void tone(int hz, int ticks) override { sounds_.emplace_back(hz, ticks); }
  void set_title(std::string_view cp852) override { title_ = cp852; }
  void set_clipboard(std::string_view cp852) override { clipboard_ = cp852; }

 private:
  int rows_, cols_;
  std::vector<Cell> cells_;
  std::deque<KeyEvent> typed_;
  int cursor_row_ = 0, cursor_col_ = 0;
  CursorShape cursor_shape_ = CursorShape::kNormal;
  std::string title_, clipboard_;
  std::vector<std::pair<int, int>> sounds_;
  bool mouse_ = false;
  long puts_ = 0;
  long elapsed_ms_ = 0;
};

}  // namespace dz::term
