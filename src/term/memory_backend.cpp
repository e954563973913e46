/*
 * Keeps a terminal in memory for tests. Typed keys wait in a queue that read() takes from, and
 * put() writes into a row-major grid. present() records the cursor, and timeouts only add to a
 * counter. Readers outside the grid get a blank cell instead of failing.
 */
#include "term/memory_backend.h"

#include "core/cp852.h"

namespace dz::term {

MemoryBackend::MemoryBackend(int rows, int cols) {
  resize(rows, cols);
}

void MemoryBackend::type(std::initializer_list<Key> keys) {
  for (Key k : keys) type(k);
}

void MemoryBackend::type_text(std::string_view utf8) {
  // A copy is needed for a NUL-terminated buffer. The loop has no step of its own: decode_utf8 is
  // what moves i forward.
  std::string s(utf8);
  for (std::size_t i = 0; i < s.size();) {
    const char32_t cp = cp852_detail::decode_utf8(s.c_str(), i);
    // CR and LF are each an Enter, so "\r\n" types two Enters.
    if (cp == '\n' || cp == '\r') {
      type(key::kEnter);
      continue;
    }
    const int b = cp852_detail::byte_of(cp);
    // Characters with no code page 852 byte, and control characters other than CR and LF (Tab
    // included), are skipped silently.
    if (b >= 32) type(static_cast<Key>(b));
  }
}

const Cell& MemoryBackend::cell(int row, int col) const {
  static const Cell kOutside{};
  // The same static default cell answers every position outside the grid.
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return kOutside;
  return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

std::string MemoryBackend::row_text(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) s += cell(row, c).ch;
  return s;
}

std::string MemoryBackend::row_utf8(int row) const {
  std::string s;
  for (int c = 0; c < cols_; ++c) append_utf8(s, display_char(cell(row, c).ch));
  return s;
}

void MemoryBackend::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  // Resizing drops every cell, so the grid is blank afterwards.
  cells_.assign(static_cast<std::size_t>(rows) * cols, Cell{});
}

void MemoryBackend::put(int row, int col, const Cell& c) {
  // Counted before the bounds check, so a put outside the grid still counts toward the diffing
  // checks.
  ++puts_;
  if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
  cells_[static_cast<std::size_t>(row) * cols_ + col] = c;
}

void MemoryBackend::present(int cursor_row, int cursor_col, CursorShape shape) {
  cursor_row_ = cursor_row;
  cursor_col_ = cursor_col;
  cursor_shape_ = shape;
}

std::optional<KeyEvent> MemoryBackend::read(int timeout_ms) {
  if (!typed_.empty()) {
    const KeyEvent e = typed_.front();
    typed_.pop_front();
    return e;
  }
  // Waiting forever with nothing typed throws instead of hanging. A timeout adds its full length
  // to the clock, so timeout 0 adds nothing.
  if (timeout_ms < 0) throw NoMoreKeys();
  elapsed_ms_ += timeout_ms;
  return std::nullopt;
}

}  // namespace dz::term
