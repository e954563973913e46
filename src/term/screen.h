// The screen grid: what the program has drawn, cell by cell.
//
// Every drawing operation works here, in code page 852 bytes and attribute
// bytes; the console sends the changed cells to a back end when it waits for
// a key (or on refresh()). Coordinates are (row, column), 0-based. Writes are
// clipped at the screen edges, never wrapped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/color.h"

namespace dz::term {

struct Cell {
  char ch = ' ';
  Attr attr = kDefaultAttr;
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { kHidden, kNormal, kInsert };

// Frame strings: top-left, top, top-right, right, bottom-right, bottom,
// bottom-left, left, then an optional fill character (in code page 852).
std::string_view frame_single();       // "┌─┐│┘─└│"
std::string_view frame_single_fill();  // "┌─┐│┘─└│ " (menus)
std::string_view frame_double();       // "╔═╗║╝═╚║"
std::string_view frame_double_fill();  // "╔═╗║╝═╚║ "

// A saved rectangle (SAVESCREEN); restore() puts it back where it was.
struct ScreenArea {
  int top = 0, left = 0, bottom = -1, right = -1;
  std::vector<Cell> cells;
  bool empty() const { return cells.empty(); }
};

class Screen {
 public:
  Screen(int rows = 25, int cols = 80);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int max_row() const { return rows_ - 1; }  // MXS
  int max_col() const { return cols_ - 1; }  // MXO
  // Changes the size and clears the screen.
  void resize(int rows, int cols);

  const Cell& cell(int row, int col) const;
  bool contains(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
  }

  // --- colour (SETCOLOR) ----------------------------------------------------
  const ColorSet& colors() const { return colors_; }
  void set_colors(const ColorSet& c) { colors_ = c; }
  // Parses `text` over the current set; returns the previous set so the caller
  // can put it back.
  ColorSet set_color(std::string_view text);
  Attr standard() const { return colors_.standard(); }
  Attr enhanced() const { return colors_.enhanced(); }

  // --- drawing --------------------------------------------------------------
  // Writes code page 852 text; the cursor position moves to the cell after
  // the text (as @ ... SAY leaves it), even when the text was clipped.
  void write(int row, int col, std::string_view text) { write(row, col, text, standard()); }
  void write(int row, int col, std::string_view text, Attr attr);
  void write(int row, int col, std::string_view text, Slot slot) {
    write(row, col, text, colors_[slot]);
  }
  // Writes at the cursor position (?? / DEVOUT).
  void write_here(std::string_view text, Attr attr) { write(cursor_row_, cursor_col_, text, attr); }
  void put(int row, int col, char ch, Attr attr);
  // Blanks the rectangle in the standard colour (@ t,l CLEAR TO b,r).
  void clear(int top, int left, int bottom, int right) {
    fill(top, left, bottom, right, ' ', standard());
  }
  void clear(int top, int left, int bottom, int right, Attr attr) {
    fill(top, left, bottom, right, ' ', attr);
  }
  void clear_all() { clear(0, 0, rows_ - 1, cols_ - 1); }
  void fill(int top, int left, int bottom, int right, char ch, Attr attr);
  // Sets the colour of cells, keeping their characters (shadows).
  void set_attr(int top, int left, int bottom, int right, Attr attr);
  // Draws a frame with the given frame string; a ninth character fills the
  // inside. A box one row or one column thin still draws its corners.
  void box(int top, int left, int bottom, int right, std::string_view frame, Attr attr);
  void box(int top, int left, int bottom, int right, std::string_view frame) {
    box(top, left, bottom, right, frame, standard());
  }
  // A horizontal or vertical line of one character.
  void hline(int row, int left, int right, char ch, Attr attr) {
    fill(row, left, row, right, ch, attr);
  }

  ScreenArea save(int top, int left, int bottom, int right) const;
  ScreenArea save() const { return save(0, 0, rows_ - 1, cols_ - 1); }
  void restore(const ScreenArea& area);

  // --- cursor ---------------------------------------------------------------
  void set_cursor(int row, int col) {
    cursor_row_ = row;
    cursor_col_ = col;
  }
  int cursor_row() const { return cursor_row_; }  // ROW()
  int cursor_col() const { return cursor_col_; }  // COL()
  // SETCURSOR; returns the previous shape.
  CursorShape set_cursor_shape(CursorShape shape);
  CursorShape cursor_shape() const { return cursor_shape_; }

  // --- reading back -----------------------------------------------------------
  std::string row_text(int row) const;  // code page 852, full width
  std::string row_utf8(int row) const;  // as shown, control glyphs included
  // Text of `len` cells from (row, col), code page 852.
  std::string text(int row, int col, int len) const;
  Attr attr(int row, int col) const { return cell(row, col).attr; }

 private:
  Cell& at(int row, int col) { return cells_[static_cast<std::size_t>(row) * cols_ + col]; }

  int rows_, cols_;
  std::vector<Cell> cells_;
  ColorSet colors_;
  int cursor_row_ = 0, cursor_col_ = 0;
  CursorShape cursor_shape_ = CursorShape::kNormal;
};

// The Unicode character a code page 852 byte is shown as: the code page's
// own character for 0x80..0xFF (0xFA as a middle dot, the background
// pattern; 0xFF as a blank), the PC glyphs for the control bytes (0x10 ►,
// 0x18 ↑ ...), a blank for 0x00.
char32_t display_char(char byte);
void append_utf8(std::string& out, char32_t code_point);

}  // namespace dz::term
