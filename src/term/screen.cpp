/*
 * Keeps the program's screen as a row-major vector of Cell values, each a code page 852 byte with
 * an attribute, together with the current colour set, cursor position and cursor shape. Drawing
 * goes through at(), which does no bounds check, so each public drawing call first clamps its
 * rectangle or checks contains(). save() and restore() copy a clamped rectangle out and back in
 * the same row-by-row order. display_char() and append_utf8() turn a cell's byte into the UTF-8
 * text shown for it; row_utf8() and the Windows back end both use them.
 */
#include "term/screen.h"

#include <algorithm>
#include <stdexcept>

#include "core/cp852.h"

namespace dz::term {

// Each frame string is indexed byte by byte in box(), so every piece must be a single code page
// 852 byte.
std::string_view frame_single() {
  return "┌─┐│┘─└│"_cp;
}
std::string_view frame_single_fill() {
  return "┌─┐│┘─└│ "_cp;
}
std::string_view frame_double() {
  return "╔═╗║╝═╚║"_cp;
}
std::string_view frame_double_fill() {
  return "╔═╗║╝═╚║ "_cp;
}

Screen::Screen(int rows, int cols) {
  resize(rows, cols);
}

// A zero or negative size throws before any member changes, so the old grid stays intact;
// otherwise every cell becomes a blank in the current standard colour and the cursor goes to the
// top-left.
void Screen::resize(int rows, int cols) {
  if (rows < 1 || cols < 1) throw std::invalid_argument("screen size must be positive");
  rows_ = rows;
  cols_ = cols;
  cells_.assign(static_cast<std::size_t>(rows) * cols, Cell{' ', standard()});
  cursor_row_ = cursor_col_ = 0;
}

// Reads outside the grid return one shared default Cell instead of failing, which lets text() read
// past the edges.
const Cell& Screen::cell(int row, int col) const {
  static const Cell kOutside{};
  if (!contains(row, col)) return kOutside;
  return cells_[static_cast<std::size_t>(row) * cols_ + col];
}

// The previous set is copied before parsing so the caller can give it back to set_colors() later.
ColorSet Screen::set_color(std::string_view text) {
  ColorSet old = colors_;
  colors_ = ColorSet::parse(text, colors_);
  return old;
}

// Column sums are done in long so that a long text added to col cannot overflow int. Cells left of
// column 0 are skipped and the loop stops at the right edge: col -2 with "abcd" writes only c and
// d, at columns 0 and 1. The cursor moves even when the row is off screen.
void Screen::write(int row, int col, std::string_view text, Attr attr) {
  if (row >= 0 && row < rows_) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const long c = col + static_cast<long>(i);
      if (c >= cols_) break;
      if (c >= 0) at(row, static_cast<int>(c)) = Cell{text[i], attr};
    }
  }
  cursor_row_ = row;
  cursor_col_ = col + static_cast<int>(text.size());
}

void Screen::put(int row, int col, char ch, Attr attr) {
  if (contains(row, col)) at(row, col) = Cell{ch, attr};
}

// After clamping, a rectangle wholly outside the grid, or one with bottom above top, leaves the
// loops empty.
void Screen::fill(int top, int left, int bottom, int right, char ch, Attr attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, rows_ - 1);
  right = std::min(right, cols_ - 1);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) at(r, c) = Cell{ch, attr};
}

// Uses the same clamping as fill(), but changes only the attribute, so the characters under a
// shadow stay.
void Screen::set_attr(int top, int left, int bottom, int right, Attr attr) {
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, rows_ - 1);
  right = std::min(right, cols_ - 1);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) at(r, c).attr = attr;
}

// Fewer than eight frame characters or an inverted rectangle draws nothing. The fill goes first,
// then the edges, then the corners, so later pieces win where a thin box makes them overlap. With
// top == bottom, the bottom edge overwrites the top edge and the bottom corners overwrite the top
// ones.
void Screen::box(int top, int left, int bottom, int right, std::string_view frame, Attr attr) {
  if (frame.size() < 8 || bottom < top || right < left) return;
  if (frame.size() > 8) fill(top + 1, left + 1, bottom - 1, right - 1, frame[8], attr);
  for (int c = left + 1; c < right; ++c) {
    put(top, c, frame[1], attr);
    put(bottom, c, frame[5], attr);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(r, left, frame[7], attr);
    put(r, right, frame[3], attr);
  }
  put(top, left, frame[0], attr);
  put(top, right, frame[2], attr);
  put(bottom, right, frame[4], attr);
  put(bottom, left, frame[6], attr);
}

// The stored rectangle is the clamped one, so restore() writes back exactly the cells read here; a
// rectangle wholly off screen gives an empty area.
ScreenArea Screen::save(int top, int left, int bottom, int right) const {
  ScreenArea a;
  a.top = std::max(top, 0);
  a.left = std::max(left, 0);
  a.bottom = std::min(bottom, rows_ - 1);
  a.right = std::min(right, cols_ - 1);
  for (int r = a.top; r <= a.bottom; ++r)
    for (int c = a.left; c <= a.right; ++c) a.cells.push_back(cell(r, c));
  return a;
}

// Walks cells in the same row-major order as save(). The size check and contains() keep an area
// saved before a resize to a smaller screen from writing out of range.
void Screen::restore(const ScreenArea& area) {
  std::size_t i = 0;
  for (int r = area.top; r <= area.bottom; ++r)
    for (int c = area.left; c <= area.right; ++c, ++i)
      if (i < area.cells.size() && contains(r, c)) at(r, c) = area.cells[i];
}

CursorShape Screen::set_cursor_shape(CursorShape shape) {
  const CursorShape old = cursor_shape_;
  cursor_shape_ = shape;
  return old;
}

// Cells past the edge read as the default Cell, so the result is padded with blanks and always has
// len bytes.
std::string Screen::text(int row, int col, int len) const {
  std::string s;
  for (int c = col; c < col + len; ++c) s += cell(row, c).ch;
  return s;
}

std::string Screen::row_text(int row) const {
  return text(row, 0, cols_);
}

std::string Screen::row_utf8(int row) const {
  std::string out;
  for (int c = 0; c < cols_; ++c) append_utf8(out, display_char(cell(row, c).ch));
  return out;
}

namespace {

// The PC glyphs of the control bytes 0x00..0x1F.
constexpr char32_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

}  // namespace

// Control bytes index the PC glyph table, 0x7F has its own glyph and other ASCII passes through.
// In the high half, 0xFA and 0xFF are handled before the table, which is indexed from 0x80, so
// 0x81 takes entry 1.
char32_t display_char(char byte) {
  const auto b = static_cast<unsigned char>(byte);
  if (b < 0x20) return kControlGlyphs[b];
  if (b == 0x7F) return 0x2302;  // ⌂
  if (b < 0x80) return b;
  if (b == 0xFA) return 0x00B7;  // the background's small dot
  if (b == 0xFF) return 0x0020;  // no-break space: a blank on the screen
  return cp852_detail::kHighHalf[b - 0x80];
}

// Encodes by range: one byte below 0x80, two below 0x800, three below 0x10000, otherwise four. For
// example, 0x2302 takes three bytes: 0xE2, then 0x80 | 0x0C = 0x8C, then 0x80 | 0x02 = 0x82.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace dz::term
